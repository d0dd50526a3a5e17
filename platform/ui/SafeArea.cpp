/*
 * Shrinks the design area by strips reserved at its top or bottom and stretches fitters over what
 * remains. Reserves and fitters enter a registry when constructed and leave it when destroyed. Get
 * reads the reserves' current placements on each call, and Fit turns the result into insets from
 * the parent's rectangle, so a moved strip takes effect at the next Fit.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRuntime.h"

namespace ui {

namespace {

// A strip this close to an edge counts as lying on it (rounding of scaled placements).
constexpr float kEdgeSlack = 1.0f;

using detail::Live;
using detail::Registry;

}  // namespace

SafeAreaReserve::SafeAreaReserve() { Registry<SafeAreaReserve>().push_back(this); }
SafeAreaReserve::~SafeAreaReserve() { std::erase(Registry<SafeAreaReserve>(), this); }

std::vector<Rect> SafeArea::ReservedStrips() {
    std::vector<Rect> out;
    for (SafeAreaReserve* r : Registry<SafeAreaReserve>()) {
        if (!Live(r)) continue;
        Rect strip = Rect::Intersect(RectTransform::PlacementOf(*r->gameObject()).world(),
                                     Canvas::DesignRect());
        if (!strip.empty()) out.push_back(strip);
    }
    return out;
}

Rect SafeArea::Get() {
    const Rect design = Canvas::DesignRect();
    float top = design.yMin(), bottom = design.yMax();
    for (const Rect& strip : ReservedStrips()) {
        // The bottom edge is tested first, so a strip reaching both edges counts as a bottom one.
        // A strip from 1036 to 1136 brings bottom to 1036; one that touches neither edge changes
        // nothing.
        if (strip.yMax() >= design.yMax() - kEdgeSlack) {
            bottom = std::min(bottom, strip.yMin());
        } else if (strip.yMin() <= design.yMin() + kEdgeSlack) {
            top = std::max(top, strip.yMax());
        }
    }
    // Top and bottom strips that overlap leave an area of zero height instead of a negative one.
    if (bottom < top) bottom = top;
    return Rect::MinMax(design.xMin(), top, design.xMax(), bottom);
}

SafeAreaFitter::SafeAreaFitter() {
    Registry<SafeAreaFitter>().push_back(this);
    UiRuntime::EnsureInstalled();
}
SafeAreaFitter::~SafeAreaFitter() { std::erase(Registry<SafeAreaFitter>(), this); }

void SafeAreaFitter::Fit() {
    auto* rt = RectTransform::GetOrAdd(gameObject());
    const engine::GameObject* parent = gameObject()->ParentObject();
    Rect area = parent ? RectTransform::PlacementOf(*parent).world() : Canvas::DesignRect();
    if (parent && parent->GetComponent<Canvas>() &&
        parent->GetComponent<Canvas>()->isRootCanvas()) {
        area = Canvas::DesignRect();
    }
    const Rect safe = Rect::Intersect(SafeArea::Get(), area);
    // With a parent covering 0 to 1136 and a safe area from 0 to 1036, the bottom inset is 100 and
    // the top one 0.
    rt->SetStretch(
        std::max(0.0f, safe.xMin() - area.xMin()), std::max(0.0f, safe.yMin() - area.yMin()),
        std::max(0.0f, area.xMax() - safe.xMax()), std::max(0.0f, area.yMax() - safe.yMax()));
}

engine::GameObject* SafeAreaFitter::Create(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name, parent);
    RectTransform::GetOrAdd(go)->SetStretch();
    // Fitted at once, so the object already has its safe insets when it is returned.
    go->AddComponent<SafeAreaFitter>()->Fit();
    return go;
}

void SafeAreaFitter::FitAll() {
    // Copied: fitting builds no objects, but a destructor elsewhere must not break the walk.
    std::vector<SafeAreaFitter*> fitters = Registry<SafeAreaFitter>();
    for (SafeAreaFitter* f : fitters) {
        if (Live(f)) f->Fit();
    }
}

}  // namespace ui
