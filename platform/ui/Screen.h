#pragma once
// Size of the window (or the off-screen surface, or the device screen) in pixels. The platform
// layer sets it when the window opens or is resized; tests set it directly.

namespace ui {

class Screen {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 1136;

    static int width() { return width_; }
    static int height() { return height_; }
    // Non-positive sizes are refused (the old size stays) so no later division can be by zero.
    static void SetResolution(int width, int height);

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace ui
