#pragma once
// The scenario engine's title screen: a screen of the engine's UI that the game opens and closes.
// Its widgets are the children of its object; opening and closing shows and hides them all.

#include "platform/engine/Component.h"

namespace scenario {

class TitleView : public engine::Component {
public:
    void Open();
    void Close();
    bool IsOpen() const;
};

}  // namespace scenario
