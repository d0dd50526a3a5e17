/*
 * A retry either restarts the chapter at its row's label or, when the answer has been revealed and
 * the chapter is not completed, first offers a video that leads to the correct route. The choice
 * is made at the press; the dialogs and the video then answer later through nested subscriptions,
 * which work on captured copies and references.
 */
#include "game/screens/EventDeadEnd.h"

#include <algorithm>
#include <string>

#include "analytics/FirebaseManager.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SceneTransition.h"
#include "game/screens/RewardedVideo.h"
#include "game/screens/ScreenChapters.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace {

void StartAt(const std::string& label) {
    GameManager::Instance()->CallScenario(CallScenario::Mode::StartLabel, label);
}

}  // namespace

void EventDeadEnd::OnTitleButton() { SceneTransition::LoadScene(kTitleScene); }

void EventDeadEnd::OnRetry() {
    engine::GameObject* canvas = engine::GameObject::Find(kDialogCanvasName);
    engine::Transform* parent = canvas ? canvas->transform() : nullptr;
    const std::int32_t n = DataManager::ChapterNumber;
    Storage& storage = GameManager::Storage();
    // For any other kind of chapter the press does nothing.
    if (!ScreenChapters::IsNormal(n) && !ScreenChapters::IsFox(n)) return;

    auto& rows = storage.ProgressDataList;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [n](const Progress& p) { return p.ChapterNumber == n; });
    if (row == rows.end()) {
        engine::Debug::LogError("[EventDeadEnd] no progress row for chapter " + std::to_string(n));
        return;
    }
    // Copied, because the dialog handlers use it long after this method has returned.
    const std::string label = row->Label;
    const auto& hints = storage.HintDataList;
    const bool hasHint = n >= 0 && static_cast<std::size_t>(n) < hints.size();
    // Level 1, or a completed chapter, restarts at once; Level 2 on an uncompleted one goes on to
    // the offer. hasHint is tested first so that the list is never indexed out of range.
    if (!hasHint || row->IsCompleted || hints[static_cast<std::size_t>(n)].Level != 2) {
        FirebaseManager::WatchAd(kWatchPlace, kChapterRestart);
        StartAt(label);
        return;
    }

    engine::Ref<EventDeadEnd> self(this);
    engine::Ref<engine::Transform> dialogParent(parent);
    Dialog::ShowAsObservable(parent, kCorrectRouteOffer, std::string(kYes), std::string(kNo))
        .Subscribe([self, dialogParent, label, n](Dialog* offer) {
            // No asks a second question, and only a Yes to that one restarts the chapter.
            offer->OnClickNoAsObservable()
                .SelectMany([dialogParent](rx::Unit) {
                    return Dialog::ShowAsObservable(dialogParent.Get(), kFromTheBeginning,
                                                    std::string(kYes), std::string(kNo));
                })
                .SelectMany([](Dialog* again) { return again->OnClickYesAsObservable(); })
                .Subscribe([label](rx::Unit) { StartAt(label); });
            offer->OnClickYesAsObservable().Subscribe([self, dialogParent, n](rx::Unit) {
                RewardedVideo::ClearAndPlay(dialogParent.Get(), [self, n] {
                    // Only the pause needs this component, as its owner; the report and the start
                    // go ahead without it.
                    if (self) RewardedVideo::AllowInterstitialLater(self.Get());
                    FirebaseManager::WatchAd(kWatchPlace, kTrueChapterStart);
                    // A chapter that yields no correct-route label starts nothing.
                    if (auto label = ScreenChapters::CorrectRouteLabel(n)) StartAt(*label);
                });
            });
        });
}
