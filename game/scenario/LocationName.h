#pragma once
// The name of the place the story is in, shown over the story screen once its anchor object is
// up and played in with the name's own animation; it stays until it is hidden.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace ui {
class Animator;
}

class LocationName : public engine::Component {
public:
    static constexpr const char* AnimationName = "Location";

    engine::Ref<engine::GameObject> LocationButton;
    engine::Ref<engine::GameObject> NameTextObject;
    engine::Ref<ui::Animator> animator;

    void Change(const std::string& name);
    void Hide();

private:
    engine::Routine ChangeRoutine(std::string name);
};
