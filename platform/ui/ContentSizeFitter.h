#pragma once
// Sizes its object to what the layout group on the same object needs (a scroll view's content
// that grows with its rows). Without a layout group there it does nothing.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Roles.h"

namespace ui {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public engine::Component {
public:
    ContentSizeFitter() {
        AddRole(detail::kSizeFitterRole);
        NoFrameCalls(this);
    }
    FitMode horizontalFit() const { return horizontalFit_; }
    void horizontalFit(FitMode value) { engine::SceneChanges::SetLayout(horizontalFit_, value); }
    FitMode verticalFit() const { return verticalFit_; }
    void verticalFit(FitMode value) { engine::SceneChanges::SetLayout(verticalFit_, value); }

    void SetLayout();

private:
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace ui
