#pragma once
// A component that wants clicks: a press and a release on the same object (or below it) without
// a drag in between. The event system hands a click to the nearest object, from the hit graphic
// upwards, that has an active, enabled component with this interface; that object takes the click
// even when its handler then ignores it (a disabled button still shields what lies behind it).

#include "platform/ui/PointerEventData.h"

namespace ui {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace ui
