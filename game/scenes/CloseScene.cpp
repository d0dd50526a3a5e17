/*
 * Unloads the named or active scene from inside a SceneTransition callback.
 */
#include "game/scenes/CloseScene.h"

#include "game/scenes/SceneTransition.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

void CloseScene::OnCloseScene() {
    // Copied so that the callback owns its string and needs nothing from this component.
    std::string name = _sceneName;
    SceneTransition::Run([name] {
        if (!name.empty()) {
            engine::SceneManager::UnloadSceneAsync(name);
        } else if (engine::Scene* active = engine::SceneManager::GetActiveScene()) {
            engine::SceneManager::UnloadSceneAsync(active->name());
        }
    });
}
