#pragma once
// Root of a widget tree. Every canvas lays its widgets out on the same design area, 640 x 1136
// portrait, which is scaled uniformly to fit the main camera's viewport (the whole screen without
// a camera) and centred, leaving letterbox bars on the two spare sides. Canvases draw in ascending
// sortingOrder (ties: the one created first below), so the highest order is on top and receives
// pointer presses first.
//
// A canvas below another canvas is laid out and drawn as part of the outer one.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace ui {

class Canvas : public engine::Component {
public:
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;

    Canvas();
    ~Canvas() override;

    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value);

    // No enabled canvas above it in the hierarchy.
    bool isRootCanvas() const;
    // The root canvas this one is drawn with (itself for a root canvas).
    Canvas* rootCanvas();

    static Rect DesignRect() { return {0, 0, kDesignWidth, kDesignHeight}; }
    // Screen pixels per design unit.
    static float ScaleFactor();
    // Where the design area lands on the screen, in screen pixels (y downwards).
    static Rect ScreenViewport();
    static engine::Vector2 ScreenToDesign(engine::Vector2 screen);
    static engine::Vector2 DesignToScreen(engine::Vector2 design);

    // Live root canvases that are active and enabled, in drawing order.
    static std::vector<Canvas*> ActiveRootCanvases();

    void Awake() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace ui
