/*
 * Keeps a single process-wide record of the focused object, whether its ring shows, and the stack
 * of open modal layers. Each frame Process first matches that stack to the top modal and then
 * turns key events into moves and presses; AfterUpdate, which runs later, replaces a focus that
 * has become unusable and places the ring. Candidates are not stored: Targets derives them afresh
 * from the draw list, and moves, defaults and announcements work from that result. An index into a
 * target list is therefore good only for the list it was found in.
 */
#include "platform/ui/Focus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Ref;

// Above every screen, the fader, the web view and the advertisements: the ring is never hidden
// under what it marks.
constexpr int kRingOrder = 32500;
// The ring: four rim bars, then the four bright bars over them.
constexpr std::size_t kBars = 8;

struct Layer {
    Ref<Modal> modal;
    Ref<GameObject> saved;  // the focus before the layer opened
};

// Everything the focus remembers sits in this one value, so Reset can clear it with a single
// assignment.
struct State {
    Ref<GameObject> current;
    // May be false while `current` is set: the place is remembered, and the next Tab brings the
    // ring back there if the control is still usable.
    bool shown = false;
    // The player (or the code) put the focus where it is; else it is where a screen starts, and
    // goes to a FocusStart control that shows up later (the page's window after a choice).
    bool chosen = false;
    std::vector<Layer> layers;    // the modal layers in the order they came on top
    // While set, TrackLayers looks for a default again each frame, and the layer's announcement
    // waits until one is found.
    bool pendingDefault = false;  // the top layer had nothing to focus yet
    std::function<void(const std::vector<std::string>&)> listener;
    Ref<GameObject> ring;
    std::array<Ref<Image>, kBars> bars;
    // The rectangle the bars were last laid out for; it means something only while `ringPlaced` is
    // true.
    Rect ringRect;
    bool ringPlaced = false;
};

State& S() {
    static State state;
    return state;
}

// An enabled Text on the object itself wins even when its string is empty; the texts below are
// looked at only when there is none.
std::string CaptionOf(const GameObject& go) {
    if (const auto* own = go.GetComponent<Text>(); own && own->enabled()) return own->text();
    for (const Text* t : go.GetComponentsInChildren<Text>(false)) {
        if (t->enabled()) return t->text();
    }
    return {};
}

// The only text beside `go` under the same parent and on its row: what names a value.
std::string LabelOf(const GameObject& go) {
    const GameObject* parent = go.ParentObject();
    if (!parent) return {};
    const Rect own = RectTransform::PlacementOf(go).world();
    std::string label;
    int found = 0;
    for (const engine::Transform* child : parent->transform()->children()) {
        const GameObject* sibling = child->gameObject();
        if (sibling == &go || !sibling->activeInHierarchy()) continue;
        const auto* text = sibling->GetComponent<Text>();
        if (!text || !text->enabled() || text->text().empty()) continue;
        // The text's centre must lie within the control's height, edges included: a control from y
        // 100 to 140 accepts a text centred at 120 and passes over one at 150.
        const float y = RectTransform::PlacementOf(*sibling).world().center().y;
        if (y < own.yMin() || y > own.yMax()) continue;
        label = text->text();
        ++found;
    }
    // With two or more texts on the row it is unclear which one names the control, so none is
    // used.
    return found == 1 ? label : std::string();
}

FocusTarget TargetOf(GameObject& go) {
    return {&go, RectTransform::PlacementOf(go).world(), CaptionOf(go), LabelOf(go)};
}

Rect RectOf(const GameObject& go) { return RectTransform::PlacementOf(go).world(); }

// A press at its centre would reach it now, and it may be used.
bool Usable(GameObject* go) {
    // These checks come first because everything after them reads the object's components and
    // placement.
    if (!go || !go->IsAlive() || go->IsDestroyPending() || !go->activeInHierarchy()) return false;
    // One live Selectable that is not interactable rules the object out, while an object with no
    // Selectable passes, so plain click handlers can be focused too.
    for (const Selectable* s : go->GetComponents<Selectable>()) {
        if (detail::Live(s) && !s->IsInteractable()) return false;
    }
    Rect r = RectOf(*go);
    if (r.empty()) return false;
    // The hit test must come back to this very object: a control whose centre is covered by
    // another click target is unusable even if its edges are free.
    return EventSystem::ClickTargetAt(r.center()) == go && Modal::Reaches(*go);
}

// Rows from the top (controls whose centres lie within half the smaller height of the row's
// first), each row from the left.
void ReadingOrder(std::vector<FocusTarget>& targets) {
    // Sorting by height first makes each row a contiguous run, which the loop below can then sort
    // from the left without disturbing the other rows.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const FocusTarget& a, const FocusTarget& b) {
                         return a.rect.center().y < b.rect.center().y;
                     });
    for (std::size_t start = 0; start < targets.size();) {
        const Rect& first = targets[start].rect;
        std::size_t end = start + 1;
        while (end < targets.size()) {
            const Rect& r = targets[end].rect;
            // Measured from the row's first control, not the previous one, so a slow drift cannot
            // chain rows together. With heights of 40 and centres at 100, 115 and 130, the second
            // joins (15 is within 20) and the third starts a new row (30 is not), though it is
            // only 15 from its neighbour.
            if (std::abs(r.center().y - first.center().y) > std::min(r.height, first.height) / 2)
                break;
            ++end;
        }
        std::stable_sort(
            targets.begin() + static_cast<std::ptrdiff_t>(start),
            targets.begin() + static_cast<std::ptrdiff_t>(end),
            [](const FocusTarget& a, const FocusTarget& b) { return a.rect.x < b.rect.x; });
        start = end;
    }
}

// Gives -1 when `go` is null or not in the list, which callers read as "cannot take the focus
// now".
int IndexOf(const std::vector<FocusTarget>& targets, const GameObject* go) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].object == go) return static_cast<int>(i);
    }
    return -1;
}

bool IsStart(const GameObject* go) {
    const auto* start = go ? go->GetComponent<FocusStart>() : nullptr;
    return start && detail::Live(start);
}

// The result is always an object from `targets`, or nullptr when that is empty, so callers may
// look up its index without checking for -1.
GameObject* DefaultOf(const std::vector<FocusTarget>& targets) {
    if (Modal* top = Modal::Top()) {
        for (GameObject* wanted :
             {top->defaultFocus.Get(), top->backButton ? top->backButton->gameObject() : nullptr}) {
            // A preferred control counts only if it is a target now; a covered or disabled one is
            // passed over for the next choice.
            if (wanted && IndexOf(targets, wanted) >= 0) return wanted;
        }
    }
    for (const FocusTarget& t : targets) {
        if (const auto* start = t.object->GetComponent<FocusStart>(); start && detail::Live(start))
            return t.object;
    }
    return targets.empty() ? nullptr : targets.front().object;
}

std::string Said(const FocusTarget& target) {
    // With at most one part present, joining the two gives just that part and no stray separator.
    if (target.label.empty() || target.caption.empty()) return target.label + target.caption;
    return target.label + "，" + target.caption;
}

// The listener is not called when every part is empty; otherwise it gets the list as it is, empty
// parts included.
void Say(const std::vector<std::string>& parts) {
    const bool any =
        std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); });
    if (S().listener && any)
        engine::Runtime::Guarded("Focus listener", [&] { S().listener(parts); });
}

void Tell(const FocusTarget& target) { Say({Said(target)}); }

// A layer that opens says its message (its first text outside its controls) and the control the
// focus starts on, unless it speaks for itself.
void Announce(const Modal& layer, GameObject* start) {
    if (layer.speaksForItself) return;
    std::string message;
    for (const DrawItem& item : DrawList::Build()) {
        GameObject* go = item.graphic->gameObject();
        // Text under a click handler is a control's caption, not the layer's message, so it is
        // passed over.
        if (!item.text || item.text->text().empty() || !layer.Holds(*go) ||
            EventSystem::ClickHandlerAbove(go))
            continue;
        message = item.text->text();
        break;
    }
    Say({message, start ? Said(TargetOf(*start)) : std::string()});
}

// Shows the ring where the focus is, or on the default control when it cannot be there.
bool ShowHere() {
    State& s = S();
    auto targets = Focus::Targets();
    int at = IndexOf(targets, s.current.Get());
    // A remembered focus that can no longer be used is replaced by the default; with no default
    // either, nothing changes and the ring stays hidden.
    if (at < 0) {
        GameObject* d = DefaultOf(targets);
        if (!d) return false;
        at = IndexOf(targets, d);
        s.current = d;
        s.chosen = false;
    }
    s.shown = true;
    Tell(targets[static_cast<std::size_t>(at)]);
    return true;
}

// The nearest target beyond `from` in the direction: its distance along the direction counts
// once, the distance across it twice, so a neighbour in line wins over a nearer one off to the
// side.
int Nearest(const std::vector<FocusTarget>& targets, int from, FocusMove move) {
    // `from` must be a valid index. Going right from (100, 100), a control at (200, 100) scores
    // 100 and one at (150, 140) scores 50 + 2 * 40 = 130, so the one in line wins though it is
    // further along.
    const engine::Vector2 c = targets[static_cast<std::size_t>(from)].rect.center();
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const engine::Vector2 p = targets[i].rect.center();
        const float dx = p.x - c.x, dy = p.y - c.y;
        float along = 0, across = 0;
        switch (move) {
            case FocusMove::Right:
                along = dx, across = dy;
                break;
            case FocusMove::Left:
                along = -dx, across = dy;
                break;
            case FocusMove::Down:
                along = dy, across = dx;
                break;
            case FocusMove::Up:
                along = -dy, across = dx;
                break;
            default:
                return -1;
        }
        // Leaves out controls behind or level with the start, such as those in the same column
        // when moving right.
        if (along < 1) continue;
        const float score = along + 2 * std::abs(across);
        // The strict comparison keeps the earlier target in reading order when two scores are
        // equal.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Next and Previous wrap, the arrows do not and may give -1. Adding `n` keeps the operand from
// going negative: with 3 targets, Previous from 0 gives (0 + 3 - 1) % 3 = 2. `at` must be a valid
// index, which also rules out dividing by zero.
int StepFrom(const std::vector<FocusTarget>& targets, int at, FocusMove move) {
    const int n = static_cast<int>(targets.size());
    if (move == FocusMove::Next) return (at + 1) % n;
    if (move == FocusMove::Previous) return (at + n - 1) % n;
    return Nearest(targets, at, move);
}

// The search starts at the object itself and stops at the innermost live list, so in nested lists
// the inner one scrolls.
ScrollRect* ListAbove(const GameObject* go) {
    for (const GameObject* o = go; o; o = o->ParentObject()) {
        for (ScrollRect* list : o->GetComponents<ScrollRect>()) {
            if (detail::Live(list)) return list;
        }
    }
    return nullptr;
}

// Follows the modal layers: a layer that came on top takes the focus to its default control, one
// that went gives it back.
void TrackLayers() {
    State& s = S();
    Modal* top = Modal::Top();
    if (!top && s.layers.empty()) return;
    // The recorded layer is still on top, so the player's focus is left alone unless a default is
    // still owed.
    if (top && !s.layers.empty() && s.layers.back().modal.Get() == top) {
        if (s.pendingDefault) {
            if (GameObject* d = DefaultOf(Focus::Targets())) {
                s.current = d;
                s.chosen = false;
                s.pendingDefault = false;
                Announce(*top, d);
            }
        }
        return;
    }
    // Finding the top modal deeper in the stack means the layers above it closed. It stays -1 for
    // a modal not seen before and when no modal is open; `top` tells these two apart.
    int at = -1;
    for (std::size_t i = 0; i < s.layers.size(); ++i) {
        if (top && s.layers[i].modal.Get() == top) at = static_cast<int>(i);
    }
    if (top && at < 0) {
        // Normally the present focus is what to return to. If layer A, opened from control X,
        // closes in the same frame as B opens, the present focus still belongs to A, so B takes
        // over A's saved X instead.
        Ref<GameObject> saved = s.current;
        // Layers that closed as this one opened: the focus goes back to before them.
        while (!s.layers.empty() &&
               !(s.layers.back().modal && detail::Live(s.layers.back().modal.Get()))) {
            saved = s.layers.back().saved;
            s.layers.pop_back();
        }
        s.layers.push_back({Ref<Modal>(top), saved});
        GameObject* d = DefaultOf(Focus::Targets());
        s.current = d;
        s.chosen = false;
        // A null default leaves nothing focused for now; the branch for an unchanged top layer
        // tries again next frame.
        s.pendingDefault = d == nullptr;
        if (d) Announce(*top, d);
        return;
    }
    // Layers from index `keep` up have closed, and the lowest of them holds the focus from before
    // they all opened. With three layers and the first on top again, `keep` is 1 and
    // layers[1].saved is restored; with no modal left it is 0. The entry always exists, since an
    // empty stack without a modal and a top that is already last both returned earlier.
    const std::size_t keep = static_cast<std::size_t>(at + 1);
    s.current = s.layers[keep].saved;
    s.layers.resize(keep);
    s.pendingDefault = false;
}

// Takes the bar's two opposite corners and converts them to the centre and size that placement
// needs.
void PlaceBar(Image& bar, float x0, float y0, float x1, float y1) {
    RectTransform::PlaceCentered(bar.gameObject(), {(x0 + x1) / 2, (y0 + y1) / 2},
                                 {x1 - x0, y1 - y0});
}

void MakeRing() {
    State& s = S();
    GameObject* ring = GameObject::Create("FocusRing");
    ring->AddComponent<Canvas>()->sortingOrder(kRingOrder);
    for (std::size_t i = 0; i < kBars; ++i) {
        GameObject* bar = GameObject::Create(i < 4 ? "Rim" : "Line", ring);
        RectTransform::GetOrAdd(bar);
        auto* image = bar->AddComponent<Image>();
        // The ring lies above everything, so bars that caught presses would shield the controls
        // under them, and Usable's hit test would meet them too.
        image->raycastTarget(false);
        s.bars[i] = image;
    }
    s.ring = ring;
    // New bars have no placement yet, so the unchanged-rectangle shortcut in PlaceRing must not
    // apply to them.
    s.ringPlaced = false;
}

// The ring around `r`, or none.
void PlaceRing(const std::optional<Rect>& r) {
    State& s = S();
    if (!r) {
        if (s.ring && s.ring->activeSelf()) s.ring->SetActive(false);
        return;
    }
    // The ring is built the first time it is needed, and again if its objects are gone.
    if (!s.ring || !s.bars[0] || !s.bars[kBars - 1]) MakeRing();
    if (!s.ring->activeSelf()) s.ring->SetActive(true);
    // Called every frame while the focus shows, so a control that has not moved costs no layout
    // work.
    if (s.ringPlaced && s.ringRect == *r) return;
    const Theme& theme = Theme::Current();
    const float gap = theme.spacing.focusGap, line = theme.spacing.focusRing, rim = line / 2;
    for (std::size_t i = 0; i < kBars; ++i) {
        // The rim reaches half a line width past the bright bar on both sides. With a gap of 4 and
        // a line of 4, the bright bar runs from 4 to 8 outside the control and the rim from 2 to
        // 10, leaving 2 of rim visible on each side.
        const bool isRim = i < 4;
        // How far out from the control's edge the bar starts and ends.
        const float in = isRim ? gap - rim : gap, out = isRim ? gap + line + rim : gap + line;
        const float x0 = r->xMin() - out, x1 = r->xMax() + out, y0 = r->yMin() - out,
                    y1 = r->yMax() + out;
        Image& bar = *s.bars[i];
        bar.color(isRim ? theme.colors.focusRim : theme.colors.focus);
        // Top and bottom bars span the full outer width, corners included; left and right fill
        // only the height between them, so bars of one colour never overlap.
        switch (i % 4) {
            case 0:
                PlaceBar(bar, x0, y0, x1, r->yMin() - in);
                break;  // top
            case 1:
                PlaceBar(bar, x0, r->yMax() + in, x1, y1);
                break;  // bottom
            case 2:
                PlaceBar(bar, x0, r->yMin() - in, r->xMin() - in, r->yMax() + in);
                break;  // left
            default:
                PlaceBar(bar, r->xMax() + in, r->yMin() - in, x1, r->yMax() + in);
                break;  // right
        }
    }
    s.ringRect = *r;
    s.ringPlaced = true;
}

bool IsArrow(KeyCode k) {
    return k == KeyCode::UpArrow || k == KeyCode::DownArrow || k == KeyCode::LeftArrow ||
           k == KeyCode::RightArrow;
}

// Any key that is not Up, Down or Left comes out as Right, so callers check IsArrow first.
FocusMove MoveOf(KeyCode k) {
    switch (k) {
        case KeyCode::UpArrow:
            return FocusMove::Up;
        case KeyCode::DownArrow:
            return FocusMove::Down;
        case KeyCode::LeftArrow:
            return FocusMove::Left;
        default:
            return FocusMove::Right;
    }
}

bool ShiftHeld() {
    for (KeyCode k : {KeyCode::LeftShift, KeyCode::RightShift}) {
        // Asking for both also counts a Shift whose press is reported in this same frame.
        if (Input::GetKey(k) || Input::GetKeyDown(k)) return true;
    }
    return false;
}

}  // namespace

GameObject* Focus::Current() { return S().current.Get(); }
bool Focus::Shown() { return S().shown; }

std::optional<FocusTarget> Focus::Visible() {
    GameObject* go = S().current.Get();
    if (!S().shown || !Usable(go)) return std::nullopt;
    return TargetOf(*go);
}

std::vector<FocusTarget> Focus::Targets() {
    // Rectangles and hit tests below depend on current layout, so pending changes are settled
    // first.
    LayoutRebuilder::RebuildAll();
    std::vector<DrawItem> items;
    DrawList::Build(items, true);
    std::vector<FocusTarget> out;
    std::set<const GameObject*> seen;
    for (const DrawItem& item : items) {
        const bool inside = !Rect::Intersect(item.rect, item.clip).empty();
        const bool shows = inside && item.alpha > 0;
        // A fully transparent graphic still counts if it catches presses, as an invisible touch
        // area does; clipped-away ones count neither way.
        const bool catches = inside && item.graphic->raycastTarget() && item.blocksRaycasts;
        if (!shows && !catches) continue;
        GameObject* go = EventSystem::ClickHandlerAbove(item.graphic->gameObject());
        // A control often has several graphics leading to it; `seen` records it before the
        // usability test, so that test runs once for each.
        if (!go || !seen.insert(go).second || !Usable(go)) continue;
        out.push_back(TargetOf(*go));
    }
    ReadingOrder(out);
    return out;
}

// Usability is not checked here; AfterUpdate replaces an unusable object once the ring shows. A
// null object clears the focus and hides the ring whatever `show` says.
void Focus::Set(GameObject* object, bool show) {
    S().current = object;
    S().chosen = true;
    S().shown = show && object;
}

bool Focus::Move(FocusMove move) {
    State& s = S();
    auto targets = Targets();
    int at = IndexOf(targets, s.current.Get());
    // A first key only reveals the ring where the focus is, without also stepping, so the player
    // sees the starting point.
    if (at < 0 || !s.shown) return ShowHere();
    int to = StepFrom(targets, at, move);
    // Leaving a list that still has rows out of view that way: the list turns one row on first,
    // so a keyboard reaches every row a finger could scroll to.
    ScrollRect* list = ListAbove(s.current.Get());
    const bool forward = move == FocusMove::Down || move == FocusMove::Next;
    const bool backward = move == FocusMove::Up || move == FocusMove::Previous;
    // The step leaves the list when it finds nothing, lands outside the list, or wraps: Next from
    // index 9 of 10 gives 0, which is less than 9.
    const bool leaves = to < 0 || ListAbove(targets[static_cast<std::size_t>(to)].object) != list ||
                        (move == FocusMove::Next && to < at) ||
                        (move == FocusMove::Previous && to > at);
    if (list && list->vertical() && (forward || backward) && leaves && list->content()) {
        // In small steps until the next row is there or the list's end is in view.
        const float step = targets[static_cast<std::size_t>(at)].rect.height / 4;
        for (int i = 0; i < 64; ++i) {
            const float before = list->content()->GetWorldRect().y;
            engine::Runtime::Guarded("ScrollRect keyboard", [&] {
                list->ScrollBy({0, forward ? -step : step});
            });
            // The content did not move, so the list is at its end and the target found earlier,
            // outside it or wrapped, stands.
            if (list->content()->GetWorldRect().y == before) break;
            // Scrolling moved the rows and may have changed which are usable, so both the list and
            // the index must be found again.
            targets = Targets();
            at = IndexOf(targets, s.current.Get());
            if (at < 0) return true;  // turned past the focused row: it stays focused
            to = StepFrom(targets, at, move);
            if (to >= 0 && ListAbove(targets[static_cast<std::size_t>(to)].object) == list &&
                !(move == FocusMove::Next && to < at) && !(move == FocusMove::Previous && to > at))
                break;
        }
    }
    // A lone target wraps to itself, which counts as no move and is not announced.
    if (to < 0 || to == at) return false;
    s.current = targets[static_cast<std::size_t>(to)].object;
    s.chosen = true;
    Tell(targets[static_cast<std::size_t>(to)]);
    return true;
}

// Checks usability again because the screen may have changed since the focus was placed. Whether
// the ring shows is left to the caller.
bool Focus::Press() {
    GameObject* go = S().current.Get();
    if (!Usable(go)) return false;
    EventSystem::Activate(go);
    return true;
}

void Focus::OnSpoken(std::function<void(const std::vector<std::string>&)> listener) {
    // Replaces the earlier listener; an empty function turns speech off, since Say tests for it.
    S().listener = std::move(listener);
}

// The registry holds plain pointers, so the destructor has to take this one out again. It lets
// AfterUpdate ask whether any live marker exists without building the target list.
FocusStart::FocusStart() { detail::Registry<FocusStart>().push_back(this); }
FocusStart::~FocusStart() { std::erase(detail::Registry<FocusStart>(), this); }

bool Focus::IsRing(const GameObject& go) {
    const GameObject* ring = S().ring.Get();
    if (!ring) return false;
    // The bars are children of the ring object, so the walk goes up through the parents.
    for (const GameObject* o = &go; o; o = o->ParentObject()) {
        if (o == ring) return true;
    }
    return false;
}

void Focus::Process(const std::vector<InputEvent>& events) {
    State& s = S();
    // Layers are followed before the keys, so a key arriving in the frame a modal opens already
    // acts inside it.
    TrackLayers();
    for (const InputEvent& e : events) {
        if (e.type == InputEventType::MouseDown || e.type == InputEventType::TouchDown) {
            // Only the ring goes; the focused object is kept for the next key.
            s.shown = false;
            continue;
        }
        if (e.type != InputEventType::KeyDown) continue;
        if (e.key == KeyCode::Tab) {
            // Tab belongs to the focus even while the ring is hidden, and is taken whether or not
            // the move succeeds.
            Input::TakeKey(KeyCode::Tab);
            Move(ShiftHeld() ? FocusMove::Previous : FocusMove::Next);
        } else if (IsArrow(e.key) && s.shown) {
            // Taken even when nothing lies in that direction, so the screen does not react to an
            // arrow meant for the ring.
            Input::TakeKey(e.key);
            Move(MoveOf(e.key));
        } else if ((e.key == KeyCode::Return || e.key == KeyCode::Space ||
                    e.key == KeyCode::KeypadEnter) &&
                   s.shown && Press()) {
            // Taken only once the press has gone through; otherwise the key stays available to the
            // screen.
            Input::TakeKey(e.key);
        }
    }
}

void Focus::AfterUpdate() {
    State& s = S();
    if (!s.shown) {
        for (KeyCode k :
             {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
            // Screens have had their updates by now, so an arrow nobody took or read is free to
            // reveal the ring.
            if (Input::GetKeyDown(k) && !Input::KeyTaken(k) && !Input::KeyRead(k)) {
                ShowHere();
                break;
            }
        }
    }
    // Tested again because ShowHere may just have turned it on.
    if (!s.shown) {
        PlaceRing(std::nullopt);
        return;
    }
    if (!Usable(s.current.Get())) {
        // With no target at all this becomes null and no ring is drawn, but `shown` stays true, so
        // the search repeats each frame until something can be focused.
        s.current = DefaultOf(Targets());
        s.chosen = false;
    } else if (!s.chosen && !IsStart(s.current.Get()) &&
               std::any_of(detail::Registry<FocusStart>().begin(),
                           detail::Registry<FocusStart>().end(),
                           [](const FocusStart* f) { return detail::Live(f); })) {
        // Reached when the focus was only a default and a live FocusStart exists, so a starting
        // control that shows up late still gets the focus.
        if (GameObject* d = DefaultOf(Targets())) s.current = d;
    }
    GameObject* go = s.current.Get();
    // The rectangle is read afresh each frame, so the ring follows a control that moves or
    // scrolls.
    PlaceRing(go ? std::optional<Rect>(RectOf(*go)) : std::nullopt);
}

void Focus::Reset() {
    // Must be moved out before the assignment below, which clears every field at once.
    auto listener = std::move(S().listener);  // bound once for the process, not per runtime
    S() = State{};
    S().listener = std::move(listener);
}

}  // namespace ui
