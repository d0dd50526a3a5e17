/*
 * Fits an image to its sprite by collapsing the anchors before setting the size.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

namespace ui {

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    rt->anchorMax(rt->anchorMin());
    rt->sizeDelta({sprite_->rect().width, sprite_->rect().height});
}

}  // namespace ui
