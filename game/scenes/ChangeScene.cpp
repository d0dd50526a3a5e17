/*
 * Hands scene names to SceneTransition, with the load mode taken from the field only in
 * OnChangeScene.
 */
#include "game/scenes/ChangeScene.h"

#include "game/scenes/SceneTransition.h"

void ChangeScene::OnChangeScene() {
    SceneTransition::LoadScene(
        SceneName, IsAddtable ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
}

void ChangeScene::ChangeSceneName(const std::string& name) { SceneTransition::LoadScene(name); }
