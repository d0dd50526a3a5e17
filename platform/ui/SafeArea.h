#pragma once
// Where a screen may put what a player has to read or press: the design area less the strips
// that something outside the game's screens takes from it (a banner advertisement at the bottom
// or the top edge). The one place that knows this; screens do not compute it themselves.
//
//   auto* safe = GameObject::Create("SafeArea", canvas);
//   safe->AddComponent<ui::SafeAreaFitter>();   // stretched over the safe area, always
//   // ... anchor the screen's controls inside `safe`: a bottom button stays above the banner.
//
// The strip's owner marks it with SafeAreaReserve; the safe area follows it as it is placed,
// moved, shown and removed. With no reserve (advertisements off) the safe area is the whole
// design area.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Rect.h"

namespace ui {

// Marks an object whose rectangle is taken from the safe area while it is active. Only a strip
// touching the top or the bottom edge of the design area counts.
class SafeAreaReserve : public engine::Component {
public:
    SafeAreaReserve();
    ~SafeAreaReserve() override;
};

class SafeArea {
public:
    // The design area (640 x 1136) less every active reserved strip.
    static Rect Get();
    // The reserved strips that are active now, in design coordinates.
    static std::vector<Rect> ReservedStrips();
};

// Keeps its object's rectangle on the safe area (within its parent's rectangle). The layout pass
// applies it before any layout group, so what hangs below it is laid out in the safe area.
class SafeAreaFitter : public engine::Component {
public:
    SafeAreaFitter();
    ~SafeAreaFitter() override;

    void Fit();
    // A new child of `parent` named `name` that keeps to the safe area.
    static engine::GameObject* Create(engine::GameObject* parent, const char* name = "SafeArea");
    // Every active fitter; the layout rebuilder calls it.
    static void FitAll();
};

}  // namespace ui
