/*
 * Turns a frame's input events into clicks and scrolling. Process hands each event to Press, Move,
 * Release or Wheel, which share a map of presses in progress keyed by pointer id. Press records
 * the click target and scroll view under the point, Move may turn the press into a drag, and
 * Release clicks if the press is still eligible and ends over the same target. Hit testing reads
 * the draw list backwards, so what is drawn last is hit first.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>
#include <map>

#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Focus.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Input.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiRuntime.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Shares the key space with finger ids, so mouse and touch presses are tracked side by side; no
// finger may use this value.
constexpr int kMousePointer = -1;

// Objects are held through Ref because they can be destroyed between press and release; users of
// press and scroll test Get() for null.
struct Pointer {
    Vector2 pressPosition;
    Vector2 lastPosition;
    Ref<GameObject> press;  // object whose click handler took the press
    Ref<ScrollRect> scroll;  // the scroll view a drag would move
    bool dragging = false;
    bool eligibleForClick = true;
};

// Presses in progress, by pointer id. Reset with each runtime.
std::map<int, Pointer>& Pointers() {
    static std::map<int, Pointer> pointers;
    return pointers;
}

bool IsLive(const engine::Component* c) {
    return c->IsAlive() && !c->IsDestroyPending() && c->isActiveAndEnabled();
}

// Begins with the object itself and accepts null, so a missed hit simply yields no handler.
GameObject* HandlerAbove(GameObject* go) {
    for (GameObject* o = go; o; o = o->ParentObject()) {
        for (const auto& c : o->components()) {
            if (IsLive(c.get()) && dynamic_cast<IPointerClickHandler*>(c.get())) return o;
        }
    }
    return nullptr;
}

// A scroll view that is not live is passed over, and the next one further up takes the drag.
ScrollRect* ScrollRectAbove(GameObject* go) {
    for (GameObject* o = go; o; o = o->ParentObject()) {
        for (ScrollRect* s : o->GetComponents<ScrollRect>()) {
            if (IsLive(s)) return s;
        }
    }
    return nullptr;
}

float DragThreshold() {
    if (EventSystem* es = EventSystem::current()) return es->pixelDragThreshold();
    return EventSystem::kDefaultDragThreshold;
}

void SendClick(GameObject* target, const PointerEventData& data) {
    // Every handler on the object hears it; one that throws does not stop the others.
    std::vector<engine::Component*> handlers;
    for (const auto& c : target->components()) {
        if (IsLive(c.get()) && dynamic_cast<IPointerClickHandler*>(c.get())) handlers.push_back(c.get());
    }
    for (engine::Component* c : handlers) {
        // Checked again because a handler that ran earlier in this loop may have disabled or
        // destroyed this component.
        if (!IsLive(c)) continue;
        auto* handler = dynamic_cast<IPointerClickHandler*>(c);
        engine::Runtime::Guarded(c->TypeName() + ".OnPointerClick on '" + c->name() + "'",
                                 [&] { handler->OnPointerClick(data); });
    }
}

// The top-most hit, unless a modal layer above it keeps the press from it.
RaycastResult AdmittedHit(Vector2 pos) {
    RaycastResult hit = EventSystem::Raycast(pos);
    // A refused hit counts as a miss; the search does not go on to graphics underneath.
    if (!Modal::Admits(hit.graphic)) return {};
    return hit;
}

void Press(int id, Vector2 pos) {
    RaycastResult hit = AdmittedHit(pos);
    Pointer p;
    p.pressPosition = p.lastPosition = pos;
    p.press = HandlerAbove(hit.gameObject);
    p.scroll = ScrollRectAbove(hit.gameObject);
    // Stored even when nothing was hit, and it replaces any earlier press with the same id.
    Pointers()[id] = p;
}

void Move(int id, Vector2 pos) {
    auto it = Pointers().find(id);
    if (it == Pointers().end()) return;
    Pointer& p = it->second;
    ScrollRect* scroll = p.scroll.Get();
    // Without a scroll view a press never becomes a drag, so it stays clickable however far the
    // pointer wanders before coming back.
    if (!scroll) return;
    if (!p.dragging) {
        float dx = pos.x - p.pressPosition.x, dy = pos.y - p.pressPosition.y;
        // With the default threshold of 10, a move by (6, 8) has length 10 and starts the drag,
        // while (6, 7) is about 9.2 and does not.
        if (std::sqrt(dx * dx + dy * dy) < DragThreshold()) return;
        // The drag starts here: from now on the press scrolls and clicks nothing.
        p.dragging = true;
        p.eligibleForClick = false;
        // Swallows the distance covered so far, so the content does not jump: pressed at y 100 and
        // dragging from 112, a move to 115 scrolls by 3.
        p.lastPosition = pos;
        return;
    }
    Vector2 delta{pos.x - p.lastPosition.x, pos.y - p.lastPosition.y};
    p.lastPosition = pos;
    engine::Runtime::Guarded("ScrollRect drag", [&] { scroll->ScrollBy(delta); });
}

void Release(int id, Vector2 pos) {
    // Applies the last stretch first, so a release beyond the threshold counts as a drag and not
    // as a click.
    Move(id, pos);
    auto it = Pointers().find(id);
    if (it == Pointers().end()) return;
    Pointer p = it->second;
    // Removed before any handler runs, so IsPressed no longer reports this press during the click.
    // The copy above keeps its data usable.
    Pointers().erase(it);
    if (!p.eligibleForClick) return;
    GameObject* pressed = p.press.Get();
    if (!pressed) return;
    RaycastResult hit = AdmittedHit(pos);
    // Compares handler objects, not graphics: pressing a button's label and releasing on its
    // background still clicks.
    if (HandlerAbove(hit.gameObject) != pressed) return;
    PointerEventData data;
    data.pointerId = id;
    data.position = pos;
    data.pressPosition = p.pressPosition;
    data.pointerPress = pressed;
    data.hitGraphic = hit.graphic;
    SendClick(pressed, data);
}

void Wheel(Vector2 pos, Vector2 notches) {
    RaycastResult hit = AdmittedHit(pos);
    ScrollRect* scroll = ScrollRectAbove(hit.gameObject);
    if (!scroll) return;
    float s = scroll->scrollSensitivity();
    // Wheel up (y > 0) brings the content's start into view: the content moves down.
    engine::Runtime::Guarded("ScrollRect wheel", [&] { scroll->ScrollBy({-notches.x * s, notches.y * s}); });
}

}  // namespace

EventSystem::EventSystem() { UiRuntime::EnsureInstalled(); }

EventSystem* EventSystem::current() { return engine::FindObjectOfType<EventSystem>(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 designPoint) {
    std::vector<DrawItem> items;
    // Hidden items are included because a transparent graphic still catches presses. The clip test
    // below then rules out points in clipped-away parts.
    DrawList::Build(items, true);
    std::vector<RaycastResult> out;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const DrawItem& item = *it;
        if (!item.graphic->raycastTarget() || !item.blocksRaycasts) continue;
        if (!item.rect.Contains(designPoint) || !item.clip.Contains(designPoint)) continue;
        out.push_back({item.graphic, item.graphic->gameObject()});
    }
    return out;
}

RaycastResult EventSystem::Raycast(Vector2 designPoint) {
    auto all = RaycastAll(designPoint);
    return all.empty() ? RaycastResult{} : all.front();
}

GameObject* EventSystem::ClickTargetAt(Vector2 designPoint) {
    return HandlerAbove(AdmittedHit(designPoint).gameObject);
}

GameObject* EventSystem::ClickHandlerAbove(GameObject* go) { return HandlerAbove(go); }

void EventSystem::Activate(GameObject* target) {
    if (!target || !target->IsAlive() || target->IsDestroyPending()) return;
    PointerEventData data;
    data.pointerId = kMousePointer;
    // The centre is only reported to the handlers; no graphic is looked up there, so hitGraphic
    // keeps its default.
    data.position = data.pressPosition = RectTransform::PlacementOf(*target).world().center();
    data.pointerPress = target;
    SendClick(target, data);
}

bool EventSystem::IsPressed(const GameObject* target) {
    if (!target) return false;
    for (const auto& [id, p] : Pointers()) {
        // A press turned into a drag no longer counts, so a button inside a scroll view stops
        // being pressed once scrolling starts.
        if (p.eligibleForClick && p.press.Get() == target) return true;
    }
    return false;
}

// Uses the plain hit test without the modal check, so a graphic that a modal layer keeps presses
// from still counts.
bool EventSystem::IsPointerOverGameObject() { return Raycast(Input::mousePosition()).graphic != nullptr; }

void EventSystem::Process(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEventType::MouseDown:
                if (e.button == 0) Press(kMousePointer, e.position);
                break;
            case InputEventType::MouseUp:
                if (e.button == 0) Release(kMousePointer, e.position);
                break;
            case InputEventType::MouseMove: Move(kMousePointer, e.position); break;
            case InputEventType::TouchDown: Press(e.fingerId, e.position); break;
            case InputEventType::TouchMove: Move(e.fingerId, e.position); break;
            case InputEventType::TouchUp: Release(e.fingerId, e.position); break;
            case InputEventType::Wheel: Wheel(e.position, e.wheel); break;
            case InputEventType::KeyDown:
                // Back is the one key the dispatch itself answers, so every screen treats it alike.
                if (e.key == KeyCode::Escape) DispatchBack();
                break;
            case InputEventType::KeyUp: break;
        }
    }
    // Focus gets the whole batch after the loop, so it sees the state that this frame's clicks and
    // drags have left.
    Focus::Process(events);
}

void EventSystem::ResetPointers() { Pointers().clear(); }

}  // namespace ui
