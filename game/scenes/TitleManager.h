#pragma once
// Shows the logo screen only the first time the title is loaded in a run of the app.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class TitleManager : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::GameObject> _logoCanvas;

    static inline bool IsInitialized = false;

    void Awake() override;
};
