#pragma once
// A pressable control. A click reaches the listeners of onClick (and the click streams) only when
// the button is active, enabled and interactable (CanvasGroups included), and sounds the
// interface's click ("button", see UiSound.h) unless clickSound is off — as it is for surfaces
// tapped all the time, like the message window.
//
//   button->onClick.AddListener([this] { OnChangeScene(); });
//   button->OnClickAsObservable().Subscribe([](rx::Unit) { ... }).AddTo(this);

#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"
#include "platform/ui/Event.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick{"Button.onClick"};
    bool clickSound = true;

    // One unit per click, in listener order with onClick's listeners.
    rx::Observable<rx::Unit> OnClickAsObservable() const { return onClick.AsObservable(); }

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace ui
