#pragma once
// Closes a scene that was added over another one (the chart over the title, say).

#include <string>

#include "platform/engine/Component.h"

class CloseScene : public engine::Component {
public:
    // Set in the scene; empty closes the active scene.
    std::string _sceneName;

    void OnCloseScene();
};
