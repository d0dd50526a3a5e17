/*
 * Decides which layer receives input by where its graphics fall in the draw list. Modal and
 * BackAction objects add themselves to a registry on construction and leave it on destruction; Top
 * searches that registry against a newly built list. The press and key checks build on Modal's Top
 * search, while DispatchBack tries the modals before any BackAction.
 */
#include "platform/ui/Modal.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Input.h"

namespace ui {

namespace {

using detail::Live;
using detail::Registry;

// An object counts as within itself; a null root matches nothing.
bool Within(const engine::GameObject* go, const engine::GameObject* root) {
    for (; go; go = go->ParentObject()) {
        if (go == root) return true;
    }
    return false;
}

// Where each object's graphics fall in drawing order: first and last index, -1 when none draws.
struct Span {
    int first = -1, last = -1;
};

bool InLayer(const engine::GameObject* go, const engine::Component* layer) {
    // Only a Modal can own objects outside its subtree, through its parts.
    if (auto* modal = dynamic_cast<const Modal*>(layer)) return modal->Holds(*go);
    return Within(go, layer->gameObject());
}

Span SpanOf(const std::vector<DrawItem>& items, const engine::Component* layer) {
    Span s;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!InLayer(items[static_cast<std::size_t>(i)].graphic->gameObject(), layer)) continue;
        if (s.first < 0) s.first = i;
        s.last = i;
    }
    return s;
}

// The layer whose last graphic is drawn latest wins: of spans 2 to 9 and 5 to 12, the second. A
// layer that draws nothing is skipped, and on a tie the one registered earlier stays.
template <class T>
T* TopOf(const std::vector<DrawItem>& items, Span* span = nullptr) {
    T* top = nullptr;
    Span best;
    for (T* c : Registry<T>()) {
        if (!Live(c)) continue;
        Span s = SpanOf(items, c);
        if (s.last < 0) continue;
        if (!top || s.last > best.last) {
            top = c;
            best = s;
        }
    }
    if (span) *span = best;
    return top;
}

bool AnyLive(const std::vector<Modal*>& list) {
    return std::any_of(list.begin(), list.end(), [](const Modal* m) { return Live(m); });
}

std::vector<DrawItem> AllItems() {
    std::vector<DrawItem> items;
    DrawList::Build(items, true);
    return items;
}

}  // namespace

Modal::Modal() { Registry<Modal>().push_back(this); }

bool Modal::Holds(const engine::GameObject& go) const {
    if (Within(&go, gameObject())) return true;
    for (const auto& part : parts) {
        if (part && Within(&go, part.Get())) return true;
    }
    return false;
}
Modal::~Modal() { std::erase(Registry<Modal>(), this); }

Modal* Modal::Top() {
    // Saves building the draw list when no modal is live, which matters because each key check
    // comes through here.
    if (!AnyLive(Registry<Modal>())) return nullptr;
    return TopOf<Modal>(AllItems());
}

bool Modal::Reaches(const engine::GameObject& go) {
    Modal* top = Top();
    return !top || top->Holds(go);
}

bool Modal::Admits(const Graphic* hit) {
    if (!hit || !AnyLive(Registry<Modal>())) return true;
    auto items = AllItems();
    Span span;
    if (!TopOf<Modal>(items, &span)) return true;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // Compares with the modal's first graphic, not its last: for a span of 5 to 12, a hit at 3
        // is dropped, while 5 and 14 pass.
        if (items[static_cast<std::size_t>(i)].graphic == hit) return i >= span.first;
    }
    return true;
}

bool Modal::Back() {
    Modal* top = Top();
    if (!top) return false;
    engine::Ref<Modal> self(top);
    engine::Runtime::Guarded("Modal.Back on '" + top->name() + "'", [&] {
        if (self->onBack) {
            self->onBack();
        } else if (self->backButton) {
            ClickIfUsable(self->backButton.Get());
        }
    });
    // An open modal uses up Back even if it has neither a handler nor a usable button, so the
    // screen below does not react.
    return true;
}

Modal* Modal::Around(const engine::GameObject& go) {
    for (const engine::GameObject* o = &go; o; o = o->ParentObject()) {
        for (Modal* m : o->GetComponents<Modal>()) {
            if (Live(m)) return m;
        }
    }
    // The walk above misses objects that belong to a modal only through its parts; this pass finds
    // them.
    for (Modal* m : Registry<Modal>()) {
        if (Live(m) && m->Holds(go)) return m;
    }
    return nullptr;
}

BackAction::BackAction() { Registry<BackAction>().push_back(this); }
BackAction::~BackAction() { std::erase(Registry<BackAction>(), this); }

BackAction* BackAction::Top() { return TopOf<BackAction>(AllItems()); }

void BackAction::Perform() {
    if (action) {
        action();
    } else {
        ClickIfUsable(button.Get());
    }
}

bool DispatchBack() {
    if (Modal::Back()) return true;
    BackAction* top = BackAction::Top();
    if (!top) return false;
    engine::Runtime::Guarded("BackAction on '" + top->name() + "'", [top] { top->Perform(); });
    return true;
}

bool ClickIfUsable(Button* button) {
    if (!button || !button->IsAlive() || !button->isActiveAndEnabled() || !button->IsInteractable())
        return false;
    button->onClick.Invoke();
    return true;
}

// The press is marked only after all the checks pass, so a reader blocked by a modal does not keep
// it from the focus. Several readers can see the same press, since KeyRead is not tested here.
bool Keys::Down(const engine::Component& reader, KeyCode key) {
    if (!Input::GetKeyDown(key) || Input::KeyTaken(key) || !Modal::Reaches(*reader.gameObject()))
        return false;
    Input::MarkKeyRead(key);
    return true;
}

// Ignores KeyTaken and marks nothing, so a held key still reads as held after the focus took its
// press.
bool Keys::Held(const engine::Component& reader, KeyCode key) {
    return Input::GetKey(key) && Modal::Reaches(*reader.gameObject());
}

}  // namespace ui
