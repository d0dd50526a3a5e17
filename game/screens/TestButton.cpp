/*
 * Starts the scenario at a fixed test label through GameManager.
 */
#include "game/screens/TestButton.h"

#include "game/scenes/GameManager.h"

void TestButton::OnTestButton() {
    GameManager::Instance()->CallScenario(CallScenario::Mode::StartLabel, kTestLabel);
}
