#pragma once
// Scene changer bound to buttons; also the story's scene-change command. Both go through the
// standard transition.

#include <string>

#include "platform/engine/Component.h"

class ChangeScene : public engine::Component {
public:
    // Set in the scene.
    std::string SceneName;
    bool IsAddtable = false;  // add the scene instead of replacing every loaded scene

    void OnChangeScene();
    // Loads `name` as the only scene.
    void ChangeSceneName(const std::string& name);
};
