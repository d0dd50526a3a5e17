#pragma once
// A switch between two story views on the chart: its toggle, in a group with the other switch,
// shows its own view and marks itself selected. The group turns the old toggle off before the new
// one on, so the view of the switch turned on is the one left showing.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/ToggleGroup.h"

class EventStoryChange : public engine::Component {
public:
    // Set in the scene.
    std::shared_ptr<ui::Sprite> SelectedButton;
    std::shared_ptr<ui::Sprite> UnSelectedButton;
    engine::Ref<engine::GameObject> MyStoryView;
    engine::Ref<engine::GameObject> OtherStoryView;
    engine::Ref<ui::ToggleGroup> toggleGroup;

    // Bound in the scene to the toggle's value change.
    void OnStoryToggle(bool change);
};
