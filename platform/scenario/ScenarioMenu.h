#pragma once
// The reader's buttons over the story: history, auto mode, skip and text speed, and their keys.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/scenario/ScenarioUiManager.h"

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
    // Player preference (int): 1, the default, lets the skip button's second press run through
    // unread pages too; 0 keeps skipping to pages read before.
    static constexpr const char* kSkipUnreadKey = "settings.skip_unread";
    // The text speeds the speed button steps through, with the names shown beside it.
    struct Speed {
        float charsPerSecond;
        const char* name;
    };
    static constexpr Speed kSpeeds[] = {{20, "慢"}, {40, "中"}, {80, "快"}, {0, "瞬间"}};
    // Shown when skipping read pages finds the page not read yet.
    static constexpr const char* kNothingToSkip = "还没有读过的文字，无法跳过";
    // Where the bar leaves room for one more icon of the game (design units, in the bar).
    static constexpr float kIconSlotX = 256, kIconSlotY = 18, kIconSlotSize = 54;

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<BacklogView> Backlog;
    engine::Ref<ui::Image> AutoMark;   // lit while auto mode is on
    engine::Ref<ui::Image> SkipMark;   // lit while skipping: one colour for read pages, another for all
    engine::Ref<ui::Text> SpeedValue;  // the current speed's name
    engine::Ref<engine::GameObject> Notice;  // a short message, hidden again after a while
    engine::Ref<ui::Text> NoticeText;

    void OnBacklog();
    void OnAuto();
    void OnSkip();
    void OnSpeed();
    // Keys: Page Up (and Up, unless choosing) opens the history; Control skips while held.
    void Update() override;
    void LateUpdate() override;
    void ShowNotice(const std::string& text);

private:
    void SayIfNothingToSkip();
    float noticeLeft_ = 0;
    bool controlSkip_ = false;
    SkipMode skipBefore_ = SkipMode::Off;
};

}  // namespace scenario
