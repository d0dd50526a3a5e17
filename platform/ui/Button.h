#pragma once
// A pressable control. A click reaches the listeners of onClick (and the click streams) only when
// the button is active, enabled and interactable (CanvasGroups included).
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

    // One unit per click, in listener order with onClick's listeners.
    rx::Observable<rx::Unit> OnClickAsObservable() const { return onClick.AsObservable(); }

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace ui
