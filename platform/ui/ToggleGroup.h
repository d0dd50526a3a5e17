#pragma once
// Keeps its toggles exclusive. Toggles join while they are active and enabled. At start, a group
// that does not allow switching off turns its first toggle on when none is, and when several are
// on keeps only the first.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Toggle.h"

namespace ui {

class ToggleGroup : public engine::Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void allowSwitchOff(bool value) { allowSwitchOff_ = value; }

    // Turns every other toggle of the group off (with notification unless told not to).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns all off, even when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);
    void EnsureValidState();
    // Registered toggles, in joining order.
    std::vector<Toggle*> toggles() const;

    void Start() override { EnsureValidState(); }

private:
    bool allowSwitchOff_ = false;
    std::vector<engine::Ref<Toggle>> toggles_;
};

}  // namespace ui
