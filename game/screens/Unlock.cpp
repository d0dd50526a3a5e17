/*
 * Changes stored story progress for whole arcs at a time, each behind a yes/no dialog. A table
 * pairs every question with a row filter and a kind of change, and a confirmed dialog applies its
 * change to the matching rows and saves.
 */
#include "game/screens/Unlock.h"

#include <functional>
#include <string>

#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "platform/engine/GameObject.h"

namespace {

struct Question {
    const char* message;
    std::function<bool(const Progress&)> rows;
    bool deadEnd;  // marks the dead end reached; otherwise completed and unlocked
};

// Both ends count: 10 to 15 takes in chapters 10 and 15.
bool Between(const Progress& p, int first, int last) {
    return p.ChapterNumber >= first && p.ChapterNumber <= last;
}

}  // namespace

void Unlock::OnUnlockButton() {
    if (!_testCanvas) {
        if (engine::GameObject* canvas = engine::GameObject::Find(kTestCanvasName))
            _testCanvas = canvas->transform();
    }
    // The labyrinth range is wider than the chart's labyrinth arc, so rows 20 to 23 are covered.
    const Question questions[] = {
        {kLabyrinthArc, [](const Progress& p) { return Between(p, 16, 23); }, false},
        {kFoxArc, [](const Progress& p) { return Between(p, 10, 15); }, false},
        {kPieceArc, [](const Progress& p) { return Between(p, 24, 35); }, false},
        {kMainDeadEnds,
         [](const Progress& p) { return p.ChapterNumber <= 8 && !p.DeadEndMessage.empty(); }, true},
        {kMainArc, [](const Progress& p) { return p.ChapterNumber <= 8; }, false},
    };
    for (const Question& q : questions) {
        // The filter and flag are copied into the handler, because the answer comes after this
        // method has returned and its table is gone.
        Dialog::ShowAsObservable(_testCanvas.Get(), q.message, std::string(kYes), std::string(kNo))
            .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
            .Subscribe([rows = q.rows, deadEnd = q.deadEnd](rx::Unit) {
                // Rows are taken by reference so that the changes land in the storage itself.
                for (Progress& p : GameManager::Storage().ProgressDataList) {
                    if (!rows(p)) continue;
                    if (deadEnd) {
                        p.IsDeadEnd = true;
                    } else {
                        p.IsCompleted = true;
                        p.IsUnlock = true;
                    }
                }
                // One save after the loop covers all changed rows.
                GameManager::Instance()->DataSave();
            });
    }
}
