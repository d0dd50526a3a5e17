/*
 * Polls the animator each frame until the story call has been made.
 */
#include "game/scenes/ChangeScenarioScene.h"

#include "game/scenes/CallScenario.h"
#include "game/scenes/GameManager.h"
#include "platform/ui/Animator.h"

void ChangeScenarioScene::Update() {
    if (called_) return;
    auto* animator = GetComponent<ui::Animator>();
    if (!animator || animator->GetCurrentAnimatorStateInfo(0).normalizedTime <= 1.0f) return;
    // Set before the call, so any later Update returns early.
    called_ = true;
    GameManager::Instance()->CallScenario(CallScenario::Mode::StartGame, "");
}
