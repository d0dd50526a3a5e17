#pragma once
// The reader's buttons over the story: history, auto mode, skip and text speed.

#include "platform/engine/Component.h"

namespace ui {
class Image;
class Text;
}

namespace scenario {

class BacklogView;
class ScenarioEngine;

class ScenarioMenu : public engine::Component {
public:
    static constexpr const char* kBacklog = "记录";
    static constexpr const char* kAuto = "自动";
    static constexpr const char* kSkip = "跳过";
    static constexpr const char* kSpeed = "文字速度";
    // The text speeds the speed button steps through, with the names shown beside it.
    struct Speed {
        float charsPerSecond;
        const char* name;
    };
    static constexpr Speed kSpeeds[] = {{20, "慢"}, {40, "中"}, {80, "快"}, {0, "瞬间"}};

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<BacklogView> Backlog;
    engine::Ref<ui::Image> AutoMark;   // lit while auto mode is on
    engine::Ref<ui::Image> SkipMark;   // lit while skipping: one colour for read pages, another for all
    engine::Ref<ui::Text> SpeedValue;  // the current speed's name

    void OnBacklog();
    void OnAuto();
    void OnSkip();
    void OnSpeed();
    void LateUpdate() override;
};

}  // namespace scenario
