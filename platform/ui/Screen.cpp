#include "platform/ui/Screen.h"

namespace ui {

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
}

}  // namespace ui
