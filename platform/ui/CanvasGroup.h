#pragma once
// Fades and locks a whole subtree: its alpha multiplies into every graphic below it, interactable
// false disables every button and toggle below it, blocksRaycasts false lets presses through to
// whatever lies underneath. Groups nest (their effects combine) unless ignoreParentGroups is set.
// A disabled CanvasGroup component has no effect.

#include "platform/engine/Component.h"

namespace ui {

class CanvasGroup : public engine::Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float value) { alpha_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // The combined effect of the groups on `go` and above it.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const engine::GameObject* go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace ui
