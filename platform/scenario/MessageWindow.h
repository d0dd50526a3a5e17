#pragma once
// The message window: the speaker's name and the page typed out as the engine's playback shows
// it. A tap on the window, or Space or Return, finishes the line or goes on.

#include <cstddef>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace scenario {

class ScenarioEngine;

class MessageWindow : public engine::Component {
public:
    static constexpr const char* kNextMark = "▼";

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<engine::GameObject> Panel;      // hidden while no page shows
    engine::Ref<engine::GameObject> NamePlate;  // hidden for narration
    engine::Ref<ui::Text> NameText;
    engine::Ref<ui::Text> BodyText;
    engine::Ref<engine::GameObject> NextMark;  // shown while the page waits for a tap

    void OnTap();
    void Update() override;
    void LateUpdate() override;

private:
    std::size_t shownBytes_ = static_cast<std::size_t>(-1);
    const void* shownText_ = nullptr;
};

}  // namespace scenario
