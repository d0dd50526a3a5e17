/*
 * Keeps a toggle's on state, its check mark and its group in step. Clicks and both setters go
 * through Set, where an active group may overrule the value asked for. A group given while the
 * toggle is inactive is only stored, and joined later in OnEnable.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ToggleGroup.h"

namespace ui {

void Toggle::group(ToggleGroup* value) {
    // Giving the same group again does not leave it first; a different one is left before the new
    // one is stored.
    if (ToggleGroup* old = group_.Get(); old && old != value) old->UnregisterToggle(this);
    group_ = value;
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(this);
        if (isOn_ && value->isActiveAndEnabled()) value->NotifyToggleOn(this);
    }
}

void Toggle::graphic(Graphic* value) {
    graphic_ = value;
    ShowCheckMark();
}

rx::Observable<bool> Toggle::OnValueChangedAsObservable() const {
    // The toggle is looked up again at each subscription; if it is gone by then, the observer
    // hears no current value.
    engine::Ref<const Toggle> self(this);
    rx::Observable<bool> changes = onValueChanged.AsObservable();
    return rx::Observable<bool>([self, changes](const rx::Observer<bool>& observer) {
        // Changes first, so a change made by the observer while it hears the current value is
        // not missed.
        rx::Disposable sub = changes.Subscribe(observer);
        if (const Toggle* t = self.Get()) observer.OnNext(t->isOn_);
        return sub;
    });
}

void Toggle::Set(bool value, bool notify) {
    bool previous = isOn_;
    isOn_ = value;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // In a group that must keep one toggle on, the last one on cannot switch itself off.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowCheckMark();
    // previous is compared with the state after the group's rule, so a refused switch-off tells
    // the listeners nothing.
    if (previous != isOn_ && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowCheckMark() {
    if (Graphic* mark = graphic_.Get()) mark->rendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    isOn(!isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    ShowCheckMark();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

}  // namespace ui
