/*
 * Moves the current chapter's hint row one stage at a time: a press leads through the question and
 * the video to ShowHint, which raises the level, fills the panel and saves. The level lives in the
 * stored row, so each step reads it afresh through CurrentHint. Separately, a per-frame watch
 * refreshes the button picture when the chapter changes. Dialog and video answers arrive later, so
 * their handlers hold a reference to this viewer and test it before use.
 */
#include "game/screens/HintManager.h"

#include <algorithm>

#include "analytics/FirebaseManager.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/screens/IHintIcon.h"
#include "game/screens/RewardedVideo.h"
#include "game/screens/ScreenChapters.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/rx/FrameSources.h"

namespace {
constexpr const char* kLog = "[HintManager]";
}

Hint* HintManager::CurrentHint() {
    auto& hints = GameManager::Storage().HintDataList;
    const std::int32_t n = DataManager::ChapterNumber;
    if (n < 0 || static_cast<std::size_t>(n) >= hints.size()) return nullptr;
    // Points into the stored list itself, so a level raised through it is what the next save
    // writes.
    return &hints[static_cast<std::size_t>(n)];
}

void HintManager::Start() {
    // The chapter only changes in a frame, so watching the frames that run is enough.
    rx::EveryUpdate()
        .Subscribe([this](std::int64_t) {
            const std::int32_t n = DataManager::ChapterNumber;
            // The field starts empty, so the first frame counts as a change and sets the opening
            // picture.
            if (_watchedChapter == n) return;
            _watchedChapter = n;
            ChapterChanged(n);
        })
        .AddTo(this);
}

void HintManager::ChapterChanged(std::int32_t n) {
    if (ScreenChapters::IsNormal(n) || ScreenChapters::IsFox(n)) {
        const Hint* hint = ButtonImage ? CurrentHint() : nullptr;
        if (!hint || hint->Level < 0) return;
        // Levels 0 and 1 give picture 0, level 2 gives picture 1. Level 0 is handled apart because
        // 0 - 1, cast to size_t, would be a huge index.
        ShowButtonImage(hint->Level > 0 ? static_cast<std::size_t>(hint->Level - 1) : 0);
    } else if (ScreenChapters::IsLabyrinth(n)) {
        if (auto* icon = engine::FindObjectOfType<IHintIcon>()) icon->Hide();
    }
}

void HintManager::ShowButtonImage(std::size_t index) {
    if (!ButtonImage) return;
    // A scene with too few pictures keeps the one it shows rather than losing it.
    if (index >= HintButtonImages.size()) {
        engine::Debug::LogWarning(std::string(kLog) + " no hint button picture " +
                                  std::to_string(index));
        return;
    }
    ButtonImage->sprite(HintButtonImages[index]);
}

void HintManager::OnHintButton() {
    // Done here because PlayVideo goes through RewardedVideo::Play, which leaves the flag to its
    // caller.
    RewardedVideo::AllowInterstitial(false);
    const Hint* hint = CurrentHint();
    if (!hint) {
        engine::Debug::LogWarning(std::string(kLog) + " no hint for chapter " +
                                  std::to_string(DataManager::ChapterNumber));
        return;
    }
    // ShowHint caps the level, so calling it again at the last stage just repeats the answer.
    if (hint->Level >= kAnswerLevel) {
        ShowHint();
        return;
    }
    // With no canvas to ask on, the press goes straight to the video.
    if (!_dialogCanvas) {
        PlayVideo();
        return;
    }
    engine::Ref<HintManager> self(this);
    Dialog::ShowAsObservable(_dialogCanvas.Get(), hint->Level <= 0 ? kAskHint : kAskAnswer,
                             std::string(kYes), std::string(kNo))
        .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
        .Subscribe([self](rx::Unit) {
            if (self) self->PlayVideo();
        });
}

void HintManager::PlayVideo() {
    engine::Ref<HintManager> self(this);
    RewardedVideo::Play(_dialogCanvas.Get(), [self] {
        if (self) self->ShowHint();
    });
}

void HintManager::ShowHint() {
    // Looked up again rather than passed along from the press, since the dialog and the video lie
    // between the two.
    Hint* hint = CurrentHint();
    if (!hint) {
        engine::Debug::LogWarning(std::string(kLog) + " no hint for chapter " +
                                  std::to_string(DataManager::ChapterNumber));
        return;
    }
    RewardedVideo::AllowInterstitialLater(this);
    // 0 becomes 1 (the hint), 1 becomes 2 (the answer) and 2 stays 2.
    hint->Level = std::min(hint->Level + 1, kAnswerLevel);

    if (HintPanel) HintPanel->SetActive(true);
    if (ChapterName) ChapterName->text(hint->ChapterName);
    if (hint->Level == kAnswerLevel) {
        if (HintTitleImage) {
            HintTitleImage->sprite(SpriteAnswer);
            HintTitleImage->SetNativeSize();
        }
        if (Message) Message->text(hint->Answer);
        if (ButtonHint) ButtonHint->gameObject()->SetActive(false);
        ShowButtonImage(1);
    } else if (hint->Level == 1) {
        if (Message) Message->text(hint->Hint1);
        if (ButtonLabel) ButtonLabel->text(kShowAnswerCaption);
        ShowButtonImage(1);
    }
    // Read before the save, so the reports below need nothing from the row pointer after it.
    const std::int32_t level = hint->Level;
    GameManager::Instance()->SaveStorage();

    if (level == 1) FirebaseManager::WatchAd(kWatchPlace, kFirstAction);
    if (level == kAnswerLevel) FirebaseManager::WatchAd(kWatchPlace, kAnswerAction);
}
