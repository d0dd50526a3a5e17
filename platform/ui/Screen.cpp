/*
 * Stores the size in pixels, reporting a draw change only when a valid size differs.
 */
#include "platform/ui/Screen.h"

#include "platform/engine/SceneChanges.h"

namespace ui {

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width != width_ || height != height_) engine::SceneChanges::Draw();
    width_ = width;
    height_ = height;
}

}  // namespace ui
