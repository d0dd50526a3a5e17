#pragma once
// Stacks the active children of its object from the top down: padding around, spacing between,
// childAlignment placing the stack (and each child across) when there is room to spare.
//
// childControlWidth/Height: the group sets the children's sizes (preferred size: a LayoutElement's
// preferred value, else the child's current size). childForceExpandWidth/Height: the children's
// cells share all the space; a controlled size then fills its cell. Children are anchored at the
// group's top-left corner. The layout runs before pointer dispatch and before drawing, deepest
// groups first, so a group sees the final size of the groups inside it.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Roles.h"
#include "platform/ui/TextAnchor.h"

namespace ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
};

class VerticalLayoutGroup : public engine::Component {
public:
    VerticalLayoutGroup() {
        AddRole(detail::kLayoutGroupRole);
        NoFrameCalls(this);
    }
    const RectOffset& padding() const { return padding_; }
    void padding(const RectOffset& value) { engine::SceneChanges::SetLayout(padding_, value); }
    float spacing() const { return spacing_; }
    void spacing(float value) { engine::SceneChanges::SetLayout(spacing_, value); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void childAlignment(TextAnchor value) {
        engine::SceneChanges::SetLayout(childAlignment_, value);
    }
    bool childControlWidth() const { return childControlWidth_; }
    void childControlWidth(bool value) {
        engine::SceneChanges::SetLayout(childControlWidth_, value);
    }
    bool childControlHeight() const { return childControlHeight_; }
    void childControlHeight(bool value) {
        engine::SceneChanges::SetLayout(childControlHeight_, value);
    }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void childForceExpandWidth(bool value) {
        engine::SceneChanges::SetLayout(childForceExpandWidth_, value);
    }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void childForceExpandHeight(bool value) {
        engine::SceneChanges::SetLayout(childForceExpandHeight_, value);
    }

    // Places the children now. Returns the stack's preferred size (padding included).
    float SetLayout();
    // Height the stack needs with the children's preferred heights (padding included).
    float preferredHeight() const;
    float preferredWidth() const;

private:
    RectOffset padding_;
    float spacing_ = 0;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
};

}  // namespace ui
