#pragma once
// Fades and locks a whole subtree: its alpha multiplies into every graphic below it, interactable
// false disables every button and toggle below it, blocksRaycasts false lets presses through to
// whatever lies underneath. Groups nest (their effects combine) unless ignoreParentGroups is set.
// A disabled CanvasGroup component has no effect.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"

namespace ui {

class CanvasGroup : public engine::Component {
public:
    CanvasGroup();

    float alpha() const { return alpha_; }
    void alpha(float value) {
        engine::SceneChanges::SetDraw(alpha_, value < 0 ? 0.0f : (value > 1 ? 1.0f : value));
    }
    bool interactable() const { return interactable_; }
    void interactable(bool value) { engine::SceneChanges::SetDraw(interactable_, value); }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { engine::SceneChanges::SetDraw(blocksRaycasts_, value); }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool value) {
        engine::SceneChanges::SetDraw(ignoreParentGroups_, value);
    }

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
