/*
 * Compares the engine's state with what the last frame left in two flags and acts on the changes:
 * the end of a choice clears the armed answer, and the first frame of a page brings the button
 * back.
 */
#include "game/scenario/AnswerWindowGate.h"

#include "game/scenario/RedWindow.h"
#include "platform/engine/GameObject.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/TitleView.h"

void AnswerWindowGate::LateUpdate() {
    if (!answerWindow || !Engine) return;
    const bool choosing = Engine->state() == scenario::RunState::Choice;
    if (choosing_ && !choosing) answerWindow->AnswerClear();
    choosing_ = choosing;

    const bool page = !choosing && Engine->playback().active() && !(Title && Title->IsOpen());
    engine::GameObject* button = answerWindow->MessageWindowButton.Get();
    if (!page) {
        if (button && button->activeSelf()) answerWindow->DisableAnswerWindow();
    } else if (!pageShown_) {
        // An open popup gives the window back itself when it closes.
        const engine::GameObject* filter = answerWindow->CanvasPopupFilter.Get();
        if (!(filter && filter->activeSelf())) answerWindow->EnableAnswerWindow();
    }
    // Recorded even when an open popup held the button back, so later frames of the same page do
    // not try again.
    pageShown_ = page;
}
