/*
 * Polls the engine once a frame until loading ends, then acts a single time on the mode stored in
 * DataManager.
 */
#include "game/scenes/CallScenario.h"

#include "game/state/DataManager.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/TitleView.h"

void CallScenario::Start() { StartCoroutine(StartWhenLoaded()); }

engine::Routine CallScenario::StartWhenLoaded() {
    while (Engine->IsLoading()) co_await engine::NextFrame();
    switch (DataManager::CallMode) {
        case Mode::StartLabel:
            Title->Close();
            MainGame->StartLabel(DataManager::CallLabel);
            break;
        case Mode::LoadGame:
            Title->Close();
            // The save data is read before ContinueGame, which is given no argument saying where
            // to resume.
            Engine->ReadAutoSaveData();
            MainGame->ContinueGame();
            break;
        case Mode::StartGame:
            Title->Close();
            MainGame->StartGame();
            break;
    }
}
