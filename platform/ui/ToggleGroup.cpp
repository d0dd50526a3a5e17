/*
 * Keeps a set of toggles exclusive through references that can go empty. toggles() turns them into
 * a fresh list of live pointers, and the other methods loop over that copy, so a callback that
 * joins or leaves the group does not disturb a running loop.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

namespace ui {

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* other : toggles()) {
        if (other == toggle) continue;
        if (sendCallback) {
            other->isOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // A toggle registered twice keeps its first place, which decides who is first in
    // EnsureValidState.
    bool known = std::any_of(toggles_.begin(), toggles_.end(), [&](const auto& r) { return r.Get() == toggle; });
    if (!known) toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Emptied references are dropped here too; elsewhere they are merely skipped.
    std::erase_if(toggles_, [&](const auto& r) { return !r || r.Get() == toggle; });
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool saved = allowSwitchOff_;
    // Callbacks run by the loop see switching off allowed; the saved setting returns afterwards.
    allowSwitchOff_ = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) {
            t->isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff_ = saved;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = toggles();
    if (!allowSwitchOff_ && !AnyTogglesOn() && !all.empty()) {
        all.front()->isOn(true);  // turning it on notifies the group itself
    }
    // Read afresh, since turning the first toggle on may have changed others. With B and D on, B
    // stays and D is turned off with notification.
    std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = on.front();
        for (Toggle* t : on) {
            if (t != first) t->isOn(false);
        }
    }
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_) {
        if (Toggle* t = r.Get()) out.push_back(t);
    }
    return out;
}

}  // namespace ui
