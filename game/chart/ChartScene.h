#pragma once
// The flow chart scene "chart_New", added over the title: three tabs of chapter nodes in scroll
// areas, the footer and completion rate, the special arcs' headers, a way back to the title, and
// the chart's controller wired to all of them.
//
// It brings its own progress owner and fader only when the scenes under it have none, so the
// chart opened over the title works on the title's record and fader.

#include <string>

namespace engine {
class Scene;
}

class ChartScene {
public:
    static constexpr const char* kSceneName = "chart_New";
    static constexpr const char* kCloseCaption = "返回";
    static constexpr const char* kHeading = "流程图";
    static constexpr const char* kMainTabCaption = "本篇";
    static constexpr const char* kPieceTabCaption = "碎片篇";
    static constexpr const char* kSpecialTabCaption = "特别篇";
    // The special tab's two stories: the fox-god arc, then the labyrinth.
    static constexpr const char* kFoxSwitchCaption = "第一部";
    static constexpr const char* kLabyrinthSwitchCaption = "第二部";
    static constexpr const char* kClearMark = "完成";
    static constexpr const char* kDeadEndMark = "死路";
    // The special arcs' unlock conditions.
    static constexpr const char* kFoxCondition = "完成本篇全部章节后开放";
    static constexpr const char* kLabyrinthCondition = "完成本篇、碎片篇与狐神篇全部章节后开放";
    // Above the title, below the fader.
    static constexpr int kSortingOrder = 20;

    // The release condition of a fragment chapter as its node shows it.
    static std::string ConditionText(int chapter);

    static void Build(engine::Scene& scene);
    // Registers Build under kSceneName.
    static void Register();
};
