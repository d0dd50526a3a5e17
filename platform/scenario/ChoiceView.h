#pragma once
// The choice buttons: one per option the engine offers, in the menu's order; a tap chooses.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace scenario {

class ScenarioEngine;

class ChoiceView : public engine::Component {
public:
    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<engine::GameObject> Container;  // holds the buttons; has the layout group

    void LateUpdate() override;
    std::size_t buttonCount() const { return buttons_.size(); }

private:
    void Clear();
    std::vector<engine::Ref<engine::GameObject>> buttons_;
    std::uint64_t shownSerial_ = 0;
};

}  // namespace scenario
