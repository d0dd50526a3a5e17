#pragma once
// A simulated full-screen advertisement: it covers the whole screen above every canvas (so
// nothing of the game underneath can be pressed), counts its seconds down in real time and
// offers a close button from the start, as a skippable ad does.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ui {
class Text;
}

namespace admob {

class AdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kObjectName = "SimulatedAd";
    static constexpr const char* kCloseCaption = "关闭";
    static constexpr const char* kCountdownFormat = "广告剩余 {0} 秒";
    static constexpr const char* kFinishedText = "广告已播放完毕";

    // Builds the overlay on an object of its own that survives scene changes.
    static engine::Ref<AdOverlay> Open(const std::string& title, double seconds,
                                       std::function<void()> onCompleted,
                                       std::function<void()> onClosed);

    // What the close button does: runs the close action once and removes the overlay.
    void Close();
    bool completed() const { return completed_; }
    double remaining() const { return remaining_; }

    void Update() override;

private:
    void ShowRemaining();

    engine::Ref<ui::Text> countdown_;
    double remaining_ = 0;
    bool completed_ = false;
    bool closed_ = false;
    std::function<void()> onCompleted_;
    std::function<void()> onClosed_;
};

}  // namespace admob
