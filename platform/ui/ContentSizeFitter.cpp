/*
 * Copies the preferred size of the layout group on the same object into its RectTransform, on the
 * axes set to PreferredSize.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Roles.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace ui {

void ContentSizeFitter::SetLayout() {
    const auto* group = gameObject()->FirstWithRole<VerticalLayoutGroup>(detail::kLayoutGroupRole);
    if (!group || !group->enabled()) return;
    // Fetched after the early return, so an object without an enabled group does not gain a
    // RectTransform here.
    RectTransform* rt = RectTransform::GetOrAdd(gameObject());
    if (verticalFit_ == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(Axis::Vertical, group->preferredHeight());
    if (horizontalFit_ == FitMode::PreferredSize) {
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, group->preferredWidth());
    }
}

}  // namespace ui
