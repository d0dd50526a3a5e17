/*
 * Sizes an image to the part of its texture that uvRect covers.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"

namespace ui {

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform* rt = rectTransform();
    rt->anchorMax(rt->anchorMin());
    // A texture 200 wide with a uvRect width of 0.5 gives 100.
    rt->sizeDelta({static_cast<float>(texture_->width()) * uvRect_.width,
                   static_cast<float>(texture_->height()) * uvRect_.height});
}

}  // namespace ui
