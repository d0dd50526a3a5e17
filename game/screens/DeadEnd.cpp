/*
 * Start fills the screen from the current chapter's progress row and saves the dead end as
 * reached, then wires up the hint button. From then on a per-frame watch hands the chapter's hint
 * level to LevelRead, which sets the caption, and a press goes to the hint viewer.
 */
#include "game/screens/DeadEnd.h"

#include <algorithm>
#include <string>

#include "game/scenes/GameManager.h"
#include "game/screens/HintManager.h"
#include "game/screens/ScreenChapters.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/rx/FrameSources.h"

void DeadEnd::Start() {
    const std::int32_t n = DataManager::ChapterNumber;
    Storage& storage = GameManager::Storage();
    auto& rows = storage.ProgressDataList;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [n](const Progress& p) { return p.ChapterNumber == n; });
    if (row == rows.end()) {
        // Nothing to name or record; the screen still offers its way back.
        engine::Debug::LogError("[DeadEnd] no progress row for chapter " + std::to_string(n));
    } else {
        // A chapter of none of these kinds keeps the label text the scene gave it.
        if (ScreenChapters::IsNormal(n)) {
            ChapterLabel->text(row->ChapterName);
        } else if (ScreenChapters::IsFox(n) || ScreenChapters::IsLabyrinth(n)) {
            ChapterLabel->text(kSpecialChapterLabel);
        }
        Message->text(row->DeadEndMessage);
        row->IsDeadEnd = true;
        GameManager::Instance()->SaveStorage();
    }

    ButtonHint->gameObject()->SetActive(true);
    // The chapter only changes in a frame, so watching the frames that run is enough.
    rx::EveryUpdate()
        .Subscribe([this](std::int64_t) {
            const auto& hints = GameManager::Storage().HintDataList;
            const std::int32_t chapter = DataManager::ChapterNumber;
            // The negative test comes first, because the cast would turn -1 into a huge index.
            if (chapter < 0 || static_cast<std::size_t>(chapter) >= hints.size()) return;
            LevelRead(hints[static_cast<std::size_t>(chapter)].Level);
        })
        .AddTo(this);
    engine::Ref<::HintManager> viewer = HintManager;
    ButtonHint->OnClickAsObservable()
        .Subscribe([viewer](rx::Unit) {
            if (viewer) viewer->OnHintButton();
        })
        .AddTo(this);
}

void DeadEnd::LevelRead(std::int32_t level) {
    // _lastLevel starts empty, so even a first level of 0 gets through and sets the caption; after
    // that, frames with the same level stop here.
    if (_lastLevel == level) return;
    _lastLevel = level;
    if (level == 0) {
        ButtonLabel->text(kHintCaption);
    } else if (level == 1 || level == 2) {
        ButtonLabel->text(kAnswerCaption);
    }
}
