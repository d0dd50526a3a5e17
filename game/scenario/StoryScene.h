#pragma once
// The story scene "Velmira": the scenario engine with its screens and loader, the command
// receiver on the object the engine sends its commands to, the start component, and the fader,
// progress owner and dialog canvas every scene that changes scenes carries.

namespace engine {
class Scene;
}

class StoryScene {
public:
    static constexpr const char* kReceiverObject = "ScenarioMessageReceiver";
    static constexpr const char* kDialogCanvas = "DialogCanvas";
    static constexpr const char* kTitleCaption = "标题";
    // Above the scenario's screens, below the fader; the dialog over the controls.
    static constexpr int kControlsSortingOrder = 50;
    static constexpr int kDialogSortingOrder = 100;

    static void Build(engine::Scene& scene);
    // Registers Build under the story scene's name, replacing any stand-in, and the credits.
    static void Register();
};
