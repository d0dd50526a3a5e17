#pragma once
// The history of shown pages in a scroll view, newest at the bottom. Opened from the menu.

#include "platform/engine/Component.h"

namespace ui {
class ScrollRect;
}

namespace scenario {

class ScenarioEngine;

class BacklogView : public engine::Component {
public:
    static constexpr const char* kTitle = "剧情记录";
    static constexpr const char* kClose = "关闭";
    // Left and right margin of the rows inside the list's frame, which they must not touch.
    static constexpr float kRowInset = 24;

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<ui::ScrollRect> Scroll;
    engine::Ref<engine::GameObject> Content;  // rows; has the layout group

    // Shows the history as it is now, scrolled to the newest line.
    void Open();
    void Close();
    bool IsOpen() const;
    std::size_t rowCount() const;
};

}  // namespace scenario
