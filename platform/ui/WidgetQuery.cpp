/*
 * Answers questions about the screen from what is drawn, not from the object tree alone. Queries
 * settle the layout, build a fresh draw list and walk it, so results are snapshots and no state is
 * kept between calls. A place in that list is also a depth: whatever comes later lies on top,
 * which is how covers are found and how Best chooses among matches. Survey combines texts and
 * controls with their geometry and covers, and LayoutProblems turns that into lines. Clicks go the
 * other way, as queued input at a point taken from a snapshot.
 */
#include "platform/ui/WidgetQuery.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Material.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toggle.h"

namespace ui {

namespace {

using engine::GameObject;

// Rebuilding first matters because a change made since the last frame would otherwise be read at
// its old placement.
std::vector<DrawItem> VisibleItems() {
    LayoutRebuilder::RebuildAll();
    std::vector<DrawItem> items;
    DrawList::Build(items, false);
    return items;
}

// An enabled Text on the object itself decides the caption even when its string is empty; the
// children are searched only when there is none.
std::string CaptionOf(const GameObject& go) {
    if (const auto* own = go.GetComponent<Text>(); own && own->enabled()) return own->text();
    for (const Text* t : go.GetComponentsInChildren<Text>(false)) {
        if (t->enabled()) return t->text();
    }
    return {};
}

// The nearest usable button or toggle at or above `go`.
Selectable* ControlAbove(GameObject* go) {
    for (GameObject* o = go; o; o = o->ParentObject()) {
        for (Selectable* s : o->GetComponents<Selectable>()) {
            // A disabled control is passed over and the climb goes on, so its graphics count
            // towards a usable control further up. Interactability is not judged here;
            // VisibleControls does that.
            if (!s->IsAlive() || !s->isActiveAndEnabled()) continue;
            if (dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) return s;
        }
    }
    return nullptr;
}

// Expects matches in drawing order. With three matches of which the first two are reachable, the
// second is returned.
std::optional<VisibleControl> Best(const std::vector<VisibleControl>& matches) {
    // Top-most reachable, else top-most.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (it->reachable) return *it;
    }
    if (!matches.empty()) return matches.back();
    return std::nullopt;
}

bool Within(const GameObject* go, const GameObject* root) {
    for (; go; go = go->ParentObject()) {
        if (go == root) return true;
    }
    return false;
}

// Drawn over everything below it: a screen's background, an advertisement's page.
constexpr float kOpaque = 0.95f;

// Rounding of scaled placements is not a fault.
constexpr float kSlack = 1.0f;

// Each edge may stick out by kSlack: against a right edge at 100, 101 passes and 101.5 does not.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

// The overlap must exceed kSlack both ways, so neighbours sharing an edge or a sliver 30 by 0.5 do
// not meet.
bool Meets(const Rect& a, const Rect& b) {
    Rect i = Rect::Intersect(a, b);
    return i.width > kSlack && i.height > kSlack;
}

Rect InkOf(const Text& text) {
    auto p = RectTransform::PlacementOf(*text.gameObject());
    Rect local = TextMetrics::InkRect(text, p.local);
    // The corners are sorted on each axis afterwards, since a mirrored placement swaps them and
    // Rect needs the smaller one first.
    engine::Vector2 a = p.ToWorld({local.xMin(), local.yMin()}),
                    b = p.ToWorld({local.xMax(), local.yMax()});
    return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                        std::max(a.y, b.y));
}

// What is drawn over `area` after item `from`, leaving out `self`'s own subtree.
void CoverOf(const std::vector<DrawItem>& items, std::size_t from, const GameObject* self,
             const Rect& area, ScreenObject& out) {
    const Modal* own = Modal::Around(*self);
    bool allModal = true;
    for (std::size_t j = from + 1; j < items.size(); ++j) {
        const DrawItem& over = items[j];
        const GameObject* go = over.graphic->gameObject();
        // A cut-out cover (the fader's iris) hides only as much as it has closed ("_Range" 1 is
        // open).
        const float alpha =
            over.material && over.material->HasProperty("_Range")
                ? over.alpha * (1 - std::clamp(over.material->GetFloat("_Range"), 0.0f, 1.0f))
                : over.alpha;
        // Nearly transparent layers hide nothing: a cover with alpha 1 and "_Range" 0.99 counts as
        // 0.01 and is skipped. The focus ring is left out as well, so a focused control is not
        // reported as covered by it.
        if (Within(go, self) || alpha <= 0.02f || Focus::IsRing(*go)) continue;
        if (!Meets(Rect::Intersect(over.rect, over.clip), area)) continue;
        // Overwritten by each later cover, so the top-most one remains.
        out.coveredBy = over.graphic->transform()->Path();
        // The strongest single layer counts and layers are not combined: 0.4 and 0.5 give 0.5.
        out.coverAlpha = std::max(out.coverAlpha, alpha);
        // An opaque layer over the whole design area is another screen on top: what lies behind
        // it is not on the screen a player sees now.
        if (alpha >= kOpaque && Inside(Canvas::DesignRect(), Rect::Intersect(over.rect, over.clip)))
            out.behindScreen = out.coveredBy;
        const Modal* m = Modal::Around(*go);
        // One cover is enough to make this false: one outside any modal, in the object's own
        // modal, or in a modal that holds the object.
        allModal = allModal && m && m != own && !m->Holds(*self);
    }
    // allModal starts true, so without the covered() test an object with nothing over it would
    // count as covered by a modal.
    out.coveredByModal = out.covered() && allModal;
}

}  // namespace

// Returns the texts first and the controls after them, each group in drawing order.
std::vector<ScreenObject> WidgetQuery::Survey() {
    std::vector<ScreenObject> out;
    const std::vector<DrawItem> items = VisibleItems();
    const Rect design = Canvas::DesignRect();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.text || item.text->text().empty()) continue;
        ScreenObject o;
        o.path = item.text->transform()->Path();
        o.text = item.text->text();
        o.rect = item.rect;
        o.ink = InkOf(*item.text);
        o.offscreen = !Inside(o.ink, design);
        o.clipped = !Inside(o.ink, item.clip);
        // Fit is judged in the box's local size, before placement scales it, because that is the
        // space the lines are set in.
        auto p = RectTransform::PlacementOf(*item.text->gameObject());
        o.overflows = !TextMetrics::Of(*item.text, p.local.width, p.local.height).fits;
        // Only the ink left after clipping is tested, so a graphic over an empty part of the
        // text's box is no cover.
        CoverOf(items, i, item.text->gameObject(), Rect::Intersect(o.ink, item.clip), o);
        o.underModal = !Modal::Reaches(*item.text->gameObject());
        o.widget = engine::Ref<engine::Component>(const_cast<Text*>(item.text));
        out.push_back(std::move(o));
    }
    // Controls: what is drawn after their last graphic is over them.
    std::map<const engine::Component*, std::size_t> lastDrawn;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Later items overwrite earlier ones, which leaves the index of the control's last
        // graphic. Starting from an earlier one could count things drawn between the control's own
        // parts as lying over it.
        if (Selectable* c = ControlAbove(items[i].graphic->gameObject())) lastDrawn[c] = i;
    }
    for (const VisibleControl& c : VisibleControls()) {
        ScreenObject o;
        o.kind =
            c.kind == ControlKind::Toggle ? ScreenObject::Kind::Toggle : ScreenObject::Kind::Button;
        o.path = c.path;
        o.text = c.caption;
        o.rect = o.ink = c.rect;
        o.offscreen = !Inside(c.rect, design);
        o.reachable = c.reachable;
        o.widget = c.widget;
        const GameObject* go = c.widget->gameObject();
        o.underModal = !Modal::Reaches(*go);
        // A control with no item in this list keeps the defaults: not clipped and not covered.
        if (auto it = lastDrawn.find(c.widget.Get()); it != lastDrawn.end()) {
            o.clipped = !Inside(c.rect, items[it->second].clip);
            CoverOf(items, it->second, go, Rect::Intersect(c.rect, items[it->second].clip), o);
        }
        out.push_back(std::move(o));
    }
    return out;
}

// Turns the survey into messages in two passes: first each object by itself, then the controls in
// pairs. Clipping alone is not reported.
std::vector<std::string> WidgetQuery::LayoutProblems() {
    std::vector<std::string> problems;
    const std::vector<ScreenObject> all = Survey();
    auto name = [](const ScreenObject& o) {
        std::string one = o.text;
        // Line breaks become spaces so that a problem stays on one line.
        for (auto& ch : one) {
            if (ch == '\n') ch = ' ';
        }
        return "@" + o.path + " \"" + one + "\"";
    };
    auto box = [](const Rect& r) {
        // Rounded to whole units, halves away from zero: position 10.4, 20.6 and size 99.5 by 40
        // print as [10,21 100x40].
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "[" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + "]";
    };
    std::vector<const ScreenObject*> controls;
    for (const ScreenObject& o : all) {
        if (!o.behindScreen.empty()) continue;
        if (o.offscreen) problems.push_back(name(o) + " is outside the design area " + box(o.ink));
        if (o.covered() && !o.coveredByModal)
            problems.push_back(name(o) + " is covered by @" + o.coveredBy);
        if (o.overflows) problems.push_back(name(o) + " does not fit its box " + box(o.rect));
        // Controls under a modal stay out of the pair check, or a dialog's buttons would be
        // reported against those beneath it. The pointers stay valid because the surveyed list is
        // not changed.
        if (o.kind != ScreenObject::Kind::Text && !o.underModal) controls.push_back(&o);
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const GameObject* ga = controls[a]->widget->gameObject();
            const GameObject* gb = controls[b]->widget->gameObject();
            // A control nested in another overlaps it by design.
            if (Within(ga, gb) || Within(gb, ga)) continue;
            if (Meets(controls[a]->rect, controls[b]->rect))
                problems.push_back(name(*controls[a]) + " overlaps " + name(*controls[b]));
        }
    }
    return problems;
}

std::optional<ScreenObject> WidgetQuery::FindReadableTextContaining(const std::string& fragment) {
    // Judged on the lines that hold the fragment: the end of a long scrolling text is read when
    // it has come into view, whatever the rest of it does.
    const std::vector<DrawItem> items = VisibleItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Text* text = items[i].text;
        if (!text || text->text().find(fragment) == std::string::npos) continue;
        ScreenObject o;
        o.path = text->transform()->Path();
        o.text = text->text();
        o.rect = items[i].rect;
        auto p = RectTransform::PlacementOf(*text->gameObject());
        // Measures only the fragment's lines, so the checks below ignore the rest of the text.
        Rect local = TextMetrics::FragmentRect(*text, p.local, fragment);
        engine::Vector2 a = p.ToWorld({local.xMin(), local.yMin()});
        engine::Vector2 b = p.ToWorld({local.xMax(), local.yMax()});
        o.ink = Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                             std::max(a.y, b.y));
        o.offscreen = !Inside(o.ink, Canvas::DesignRect());
        o.clipped = !Inside(o.ink, items[i].clip);
        CoverOf(items, i, text->gameObject(), Rect::Intersect(o.ink, items[i].clip), o);
        // readable() does not look at clipping, hence the second test. A dim of 0.65 still passes
        // and 0.7 does not, so a text behind an opaque screen fails here without a test of its
        // own.
        if (o.readable() && !o.clipped) return o;
    }
    return std::nullopt;
}

std::vector<VisibleText> WidgetQuery::VisibleTexts() {
    std::vector<VisibleText> out;
    for (const DrawItem& item : VisibleItems()) {
        if (!item.text || item.text->text().empty()) continue;
        const Text* text = item.text;
        out.push_back({text->transform()->Path(), text->text(), item.rect, engine::Ref<const Text>(text)});
    }
    return out;
}

// Several graphics can belong to one control. The first that shows or catches presses creates the
// entry and so sets its place in the order; later ones can only make it visible.
std::vector<VisibleControl> WidgetQuery::VisibleControls() {
    LayoutRebuilder::RebuildAll();
    std::vector<DrawItem> items;
    // The flag differs from the one in VisibleItems; the alpha test below then tells what shows
    // from what merely catches presses.
    DrawList::Build(items, true);
    std::vector<VisibleControl> out;
    std::map<const Selectable*, std::size_t> index;  // position in `out`
    for (const DrawItem& item : items) {
        bool inside = !Rect::Intersect(item.rect, item.clip).empty();
        bool shows = inside && item.alpha > 0;
        bool catches = inside && item.graphic->raycastTarget() && item.blocksRaycasts;
        if (!shows && !catches) continue;
        Selectable* control = ControlAbove(item.graphic->gameObject());
        // A control that is not interactable ends the search for this graphic; no usable parent
        // takes its place.
        if (!control || !control->IsInteractable()) continue;
        if (auto it = index.find(control); it != index.end()) {
            // A transparent tap area met first gives false, and a label drawn later under the same
            // control turns it true.
            out[it->second].visible = out[it->second].visible || shows;
            continue;
        }
        index[control] = out.size();
        VisibleControl v;
        auto* toggle = dynamic_cast<Toggle*>(control);
        v.kind = toggle ? ControlKind::Toggle : ControlKind::Button;
        v.isOn = toggle && toggle->isOn();
        v.path = control->transform()->Path();
        v.caption = CaptionOf(*control->gameObject());
        // The control object's own rectangle, not that of the graphic that led here, so clicks aim
        // at the control's centre.
        v.rect = RectTransform::PlacementOf(*control->gameObject()).world();
        // Only the centre is tested: a control covered there is unreachable even if its edges are
        // free.
        v.reachable = EventSystem::ClickTargetAt(v.rect.center()) == control->gameObject();
        v.visible = shows;
        v.widget = engine::Ref<engine::Component>(control);
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<VisibleControl> WidgetQuery::FindControlByCaption(const std::string& caption) {
    std::vector<VisibleControl> matches;
    for (auto& c : VisibleControls()) {
        if (c.caption == caption) matches.push_back(c);
    }
    return Best(matches);
}

std::optional<VisibleControl> WidgetQuery::FindControlByPath(const std::string& path) {
    std::vector<VisibleControl> matches;
    for (auto& c : VisibleControls()) {
        if (c.path == path) matches.push_back(c);
    }
    return Best(matches);
}

// A path match wins over any caption match. Each attempt takes its own snapshot.
std::optional<VisibleControl> WidgetQuery::FindControl(const std::string& captionOrPath) {
    if (auto byPath = FindControlByPath(captionOrPath)) return byPath;
    return FindControlByCaption(captionOrPath);
}

std::optional<VisibleText> WidgetQuery::FindText(const std::string& textOrPath) {
    for (auto& t : VisibleTexts()) {
        // Both comparisons are made text by text, so the earliest drawn match wins, whether by
        // string or by path; FindControl instead tries all paths first.
        if (t.text == textOrPath || t.path == textOrPath) return t;
    }
    return std::nullopt;
}

std::optional<VisibleText> WidgetQuery::FindTextContaining(const std::string& fragment) {
    for (auto& t : VisibleTexts()) {
        if (t.text.find(fragment) != std::string::npos) return t;
    }
    return std::nullopt;
}

bool WidgetQuery::Click(const VisibleControl& control) {
    // The reference is empty once the widget has gone.
    if (!control.widget) return false;
    // Uses the centre recorded in the snapshot, so a control that has moved since is clicked at
    // its old place. True means queued, not pressed; reachable is not consulted.
    Input::QueueClickAtDesign(control.rect.center());
    return true;
}

bool WidgetQuery::ClickControl(const std::string& captionOrPath) {
    auto control = FindControl(captionOrPath);
    return control && Click(*control);
}

// The point is passed on without a check against the design area.
void WidgetQuery::ClickAt(engine::Vector2 designPoint) { Input::QueueClickAtDesign(designPoint); }

}  // namespace ui
