#pragma once
// The new-game intro: once its animation (layer 0 of the animator on the same object) has played
// through, the story starts from its beginning. Only once.

#include "platform/engine/Component.h"

class ChangeScenarioScene : public engine::Component {
public:
    void Update() override;

private:
    bool called_ = false;
};
