/*
 * Polls layer 0 of the credits animator every 0.1 s and leaves for the title once its normalized
 * time reaches 1.
 */
#include "game/scenes/EndRollManager.h"

#include "game/scenes/SceneTransition.h"

void EndRollManager::Start() { StartCoroutine(WaitForCredits()); }

engine::Routine EndRollManager::WaitForCredits() {
    // The wait comes first, so the animator is not read in the very frame Start runs.
    do {
        co_await engine::Seconds(kPollSeconds);
    } while (_animator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f);
    SceneTransition::LoadScene(kTitleScene, engine::LoadSceneMode::Single,
                               SceneTransition::kCreditsSeconds);
}
