#pragma once
// The choice buttons: one per option the engine offers, in the menu's order; a tap chooses, and
// so does Return on the one the arrow keys picked out.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace scenario {

class ScenarioEngine;

class ChoiceView : public engine::Component {
public:
    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<engine::GameObject> Container;  // holds the buttons; has the layout group

    // Arrow keys move between the choices, Return picks the one picked out.
    void Update() override;
    void LateUpdate() override;
    int selected() const { return selected_; }
    std::size_t buttonCount() const { return buttons_.size(); }

private:
    void Clear();
    void Select(int index);
    int selected_ = -1;
    std::vector<engine::Ref<engine::GameObject>> buttons_;
    std::uint64_t shownSerial_ = 0;
};

}  // namespace scenario
