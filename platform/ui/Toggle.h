#pragma once
// An on/off control, alone or in a ToggleGroup (at most one on; with allowSwitchOff false, also at
// least one). Turning a toggle on in a group first turns the others off (their listeners hear
// false first), then tells its own listeners true.
//
// The check mark graphic shows only while the toggle is on (through its rendererAlpha).

#include "platform/rx/Observable.h"
#include "platform/ui/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged{"Toggle.onValueChanged"};

    bool isOn() const { return isOn_; }
    void isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void group(ToggleGroup* value);

    // The check mark.
    const engine::Ref<Graphic>& graphic() const { return graphic_; }
    void graphic(Graphic* value);

    // The current value at once, then every change.
    rx::Observable<bool> OnValueChangedAsObservable() const;

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowCheckMark();

    bool isOn_ = false;
    engine::Ref<ToggleGroup> group_;
    engine::Ref<Graphic> graphic_;
};

}  // namespace ui
