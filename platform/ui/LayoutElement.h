#pragma once
// Overrides what a layout group takes as a child's size, or leaves the child out of the layout.
// A negative preferred size means "not set": the child's current size is used.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Roles.h"

namespace ui {

class LayoutElement : public engine::Component {
public:
    LayoutElement() {
        AddRole(detail::kLayoutElementRole);
        NoFrameCalls(this);
    }
    bool ignoreLayout() const { return ignoreLayout_; }
    void ignoreLayout(bool value) { engine::SceneChanges::SetLayout(ignoreLayout_, value); }
    float preferredWidth() const { return preferredWidth_; }
    void preferredWidth(float value) { engine::SceneChanges::SetLayout(preferredWidth_, value); }
    float preferredHeight() const { return preferredHeight_; }
    void preferredHeight(float value) { engine::SceneChanges::SetLayout(preferredHeight_, value); }

private:
    bool ignoreLayout_ = false;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
};

}  // namespace ui
