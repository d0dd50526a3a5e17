#pragma once
// An axis-aligned rectangle in design coordinates: origin at the top-left corner, x to the right,
// y downwards (the same orientation as the screen and the renderer).

#include <algorithm>

#include "platform/engine/Transform.h"

namespace ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    engine::Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool empty() const { return width <= 0 || height <= 0; }

    // Half-open on the far edges, so a point on the border of two neighbours hits exactly one.
    bool Contains(engine::Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    bool Overlaps(const Rect& other) const { return !Intersect(*this, other).empty(); }

    static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
    // The common part; zero width or height when the two do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.xMin(), b.xMin());
        float y0 = std::max(a.yMin(), b.yMin());
        float x1 = std::min(a.xMax(), b.xMax());
        float y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace ui
