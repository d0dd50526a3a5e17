#pragma once
// What the canvases show, flattened into drawing order: every active root canvas in sorting order,
// each walked depth first in sibling order (a parent before its children, later siblings on top).
// One item per enabled graphic on an active object. The renderer draws these and nothing else.
//
//   for (const ui::DrawItem& item : ui::DrawList::Build()) {
//       // map item.rect with Canvas::DesignToScreen, clip to item.clip, then by item.kind:
//       //   Image: item.image->activeSprite(), whole or sliced by type(),
//       //   RawImage: item.rawImage->texture() + uvRect(),
//       //   Text: item.text->text(), fontSize(), alignment() ..., Shape: a rectangle
//       // tinted with item.color (its alpha already includes every CanvasGroup above).
//   }

#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace ui {

class Canvas;
class Image;
class RawImage;
class Text;

struct DrawItem {
    GraphicKind kind = GraphicKind::Shape;
    const Graphic* graphic = nullptr;
    // The graphic again as its own type; only the one matching `kind` is set.
    const Image* image = nullptr;
    const RawImage* rawImage = nullptr;
    const Text* text = nullptr;
    const Canvas* canvas = nullptr;   // the root canvas it is drawn on
    const Material* material = nullptr;  // nullptr: default UI shader
    Rect rect;                           // design coordinates
    // The widget's own rectangle, unscaled, as RectTransform::rect() gives it (an object
    // without a RectTransform: its drawn size at the origin). Texts are laid out in it.
    Rect local;
    // colour alpha x every CanvasGroup alpha above it x rendererAlpha
    float alpha = 1;
    Color color;  // the graphic's colour with `alpha` as its alpha
    // Where drawing may land, in design coordinates: the canvas area cut down by every scroll
    // view port and RectMask2D above the graphic.
    Rect clip;
    // From the CanvasGroups above: presses reach it / its controls may be used.
    bool blocksRaycasts = true;
    bool interactable = true;
};

class DrawList {
public:
    // The items that show: effective alpha above 0 and a rectangle that meets its clip.
    static std::vector<DrawItem> Build();
    // Same into `out` (cleared first), keeping its capacity from frame to frame. With
    // `includeHidden` the transparent and clipped-away graphics are listed too (hit testing
    // needs them: a transparent graphic still catches presses).
    static void Build(std::vector<DrawItem>& out, bool includeHidden = false);
};

}  // namespace ui
