#pragma once
// A simulated banner strip at the top or bottom of the screen, above the game's canvases and
// below a full-screen ad. Tapping it is what a player's tap on a real banner would be.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ui {
class Text;
}

namespace admob {

class SimulatedBanner : public engine::Component {
public:
    static constexpr int kSortingOrder = 31000;
    static constexpr const char* kObjectName = "SimulatedBanner";

    // `width` 0 spans the screen. Sizes are in the canvas's design units.
    static engine::Ref<SimulatedBanner> Open(const std::string& caption, bool top, float width,
                                             float height, std::function<void()> onClick);
    void Place(bool top, float width, float height);
    void Caption(const std::string& caption);
    const std::string& caption() const { return caption_; }
    bool top() const { return top_; }
    void Remove();

private:
    engine::Ref<ui::Text> text_;
    std::string caption_;
    bool top_ = false;
};

}  // namespace admob
