/*
 * Carries the player's answer from the press on the window to the jump in the story. Answer arms a
 * label, TapedAnswerWindow opens the popup, and Yes or No starts a routine that lets the popup's
 * animation run before it drops the filter and gives the button back. Yes then spends the label in
 * AnswerJump; No leaves it armed.
 */
#include "game/scenario/RedWindow.h"

#include <algorithm>
#include <array>

#include "game/chart/ChartManager.h"
#include "game/scenario/WaitForAnimation.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/SendMessageCommand.h"
#include "platform/ui/UiSound.h"

namespace {

template <std::size_t N>
bool In(const std::array<std::int32_t, N>& chapters, std::int32_t n) {
    return std::find(chapters.begin(), chapters.end(), n) != chapters.end();
}

}  // namespace

void RedWindow::Answer(const scenario::SendMessageCommand& command) {
    // An empty argument leaves what is armed: the script may repeat the command without a label.
    if (!command.argument.empty()) AnswerLabel = command.argument;
}

void RedWindow::TapedAnswerWindow() {
    engine::Debug::Log(kTapedLog);
    const std::int32_t n = DataManager::ChapterNumber;
    // Chapter 0 refuses the popup while NoDeadend is set, and fragment chapters always refuse it.
    // Normal and fox chapters refuse it once IsChecked is set, which is what a Yes does.
    if (n == 0 && DataManager::NoDeadend) return;
    if (In(ChartManager::PieceChapters, n)) return;
    if ((In(ChartManager::NormalChapters, n) || In(ChartManager::FoxChapters, n)) &&
        DataManager::IsChecked)
        return;
    MessageWindowButton->SetActive(false);
    animator->SetInteger(kAnswerParameter, kAnswerOpened);
    animator->SetTrigger(kTapedTrigger);
    CanvasPopupFilter->SetActive(true);
}

void RedWindow::OnYesButton() {
    DataManager::IsChecked = true;
    // Spent at once: leaving now and continuing must not give the answer back.
    if (MainGame && MainGame->Engine) MainGame->Engine->SaveGameState();
    StartCoroutine(YesRoutine());
}

void RedWindow::OnNoButton() { StartCoroutine(NoRoutine()); }

engine::Routine RedWindow::YesRoutine() {
    animator->SetInteger(kAnswerParameter, kAnswerYes);
    co_await engine::NextFrame();
    co_await engine::Seconds(kYesSeconds);
    CanvasPopupFilter->SetActive(false);
    MessageWindowButton->SetActive(true);
    // The label is read here, after the wait, so what is armed now decides the outcome, not what
    // was armed at the press.
    AnswerJump();
}

engine::Routine RedWindow::NoRoutine() {
    animator->SetInteger(kAnswerParameter, kAnswerNo);
    // The animator acts on the new parameter in a later update; without this frame the wait could
    // look at the state that was playing before the No.
    co_await engine::NextFrame();
    co_await WaitForAnimation(animator.Get(), 0);
    CanvasPopupFilter->SetActive(false);
    MessageWindowButton->SetActive(true);
}

void RedWindow::AnswerJump() {
    if (AnswerLabel.empty()) {
        engine::Debug::Log(kIncorrectLog);
        ui::PlayUiSound("answer_wrong");
        return;
    }
    engine::Debug::Log(kCorrectLog);
    ui::PlayUiSound("answer_right");
    // Taken out and cleared before the jump, so one armed label serves one answer and a label
    // armed during StartLabel is not wiped afterwards. The explicit clear is needed because a
    // moved-from string has no guaranteed content.
    std::string label = std::move(AnswerLabel);
    AnswerLabel.clear();
    MainGame->StartLabel(label);
}

void RedWindow::AnswerClear() { AnswerLabel.clear(); }

void RedWindow::EnableAnswerWindow() { MessageWindowButton->SetActive(true); }

void RedWindow::DisableAnswerWindow() { MessageWindowButton->SetActive(false); }

engine::Routine RedWindow::WaitAnimetionEnd() {
    CanvasPopupFilter->SetActive(false);
    Popup->SetActive(false);
    MessageWindowButton->SetActive(true);
    animator->Play(hashYes);
    co_await engine::NextFrame();
    co_await WaitForAnimation(animator.Get(), 0);
    Popup->SetActive(false);
    AnswerJump();
}
