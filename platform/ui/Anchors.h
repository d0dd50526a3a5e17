#pragma once
// Placing widgets by anchors, the way screens are laid out: relative to an edge, a corner or the
// centre of the parent (usually the safe area, see SafeArea.h), so that a parent that shrinks
// (a banner showing) moves them with it.
//
//   ui::anchors::Pin(back, ui::anchors::kBottom, {0, -20}, {300, 70});  // 20 above the bottom
//   ui::anchors::Band(list, 120, 160);  // full width, 120 from the top, 160 from the bottom

#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
}

namespace ui {

class RectTransform;

namespace anchors {

inline constexpr engine::Vector2 kTopLeft{0, 0};
inline constexpr engine::Vector2 kTop{0.5f, 0};
inline constexpr engine::Vector2 kTopRight{1, 0};
inline constexpr engine::Vector2 kLeft{0, 0.5f};
inline constexpr engine::Vector2 kCenter{0.5f, 0.5f};
inline constexpr engine::Vector2 kRight{1, 0.5f};
inline constexpr engine::Vector2 kBottomLeft{0, 1};
inline constexpr engine::Vector2 kBottom{0.5f, 1};
inline constexpr engine::Vector2 kBottomRight{1, 1};

// A fixed size pinned at a point of the parent (`where`, in fractions); the widget's own point of
// the same fractions sits there, moved by `offset` (y downwards). So kBottom with {0, -20} puts
// the widget's bottom edge 20 above the parent's.
RectTransform* Pin(engine::GameObject* go, engine::Vector2 where, engine::Vector2 offset,
                   engine::Vector2 size);
// Stretched over the parent with insets (left, top, right, bottom).
RectTransform* Fill(engine::GameObject* go, float left = 0, float top = 0, float right = 0,
                    float bottom = 0);
// Full width less `side` on both sides, between `top` from the top and `bottom` from the bottom.
RectTransform* Band(engine::GameObject* go, float top, float bottom, float side = 0);
// A strip of `height` at the top (`fromTop` below it) or at the bottom (`fromBottom` above it).
RectTransform* TopStrip(engine::GameObject* go, float fromTop, float height, float side = 0);
RectTransform* BottomStrip(engine::GameObject* go, float fromBottom, float height, float side = 0);

}  // namespace anchors
}  // namespace ui
