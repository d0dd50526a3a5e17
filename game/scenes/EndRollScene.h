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

    static void Build(engine::Scene& scene);
    static void Register();
};
