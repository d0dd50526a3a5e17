#pragma once
// Two counters that move whenever something a drawn screen depends on changes, so that the
// widget system can keep its layout and its draw list from frame to frame and redo them only
// after a change. Every setter that matters bumps them, and only when the value really changes.
//
// `layout` moves with whatever can move or resize an object: the hierarchy (parents, sibling
// order, activation, components added, enabled or destroyed), placement (transforms, rectangles)
// and layout settings. `draw` moves with all of that and with what else the draw list holds
// (colours, fades, materials, clipping). What a graphic shows (its text, picture, settings) moves
// neither: the renderer compares that itself, item by item.

#include <cstdint>

namespace engine {

class SceneChanges {
public:
    static std::uint64_t layout() { return layout_; }
    static std::uint64_t draw() { return draw_; }

    static void Layout() {
        ++layout_;
        ++draw_;
    }
    static void Draw() { ++draw_; }

    // Assigns and bumps `layout` when the value differs.
    template <class T>
    static void SetLayout(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Layout();
    }
    template <class T>
    static void SetDraw(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Draw();
    }

private:
    static inline std::uint64_t layout_ = 1;
    static inline std::uint64_t draw_ = 1;
};

// A transform's value that counts as a layout change whenever it is assigned a new one; reads as
// the plain value.
template <class T>
class Tracked {
public:
    Tracked() = default;
    Tracked(const T& value) : value_(value) {}
    Tracked& operator=(const T& value) {
        SceneChanges::SetLayout(value_, value);
        return *this;
    }
    Tracked& operator=(const Tracked& other) { return *this = other.value_; }
    Tracked(const Tracked&) = default;

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }
    friend bool operator==(const Tracked& a, const T& b) { return a.value_ == b; }
    friend bool operator==(const Tracked& a, const Tracked& b) { return a.value_ == b.value_; }

private:
    T value_{};
};

}  // namespace engine
