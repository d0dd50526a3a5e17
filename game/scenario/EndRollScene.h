#pragma once
// The credits scene "EndRoll", added over the story by the scenario's credits command: its cards
// of names show one after another, once, then EndRollManager takes the player to the title.

namespace engine {
class Scene;
}

class EndRollScene {
public:
    static constexpr const char* kName = "EndRoll";
    static constexpr float kRollSeconds = 32.0f;
    // Over the story's screens and dialogs, under the fader.
    static constexpr int kSortingOrder = 200;
    // Shown with the last card: from then on a press goes to the title at once.
    static constexpr const char* kNextHint = "点击屏幕返回标题";

    static void Build(engine::Scene& scene);
    static void Register();
};
