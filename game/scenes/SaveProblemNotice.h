#pragma once
// Tells the player, once, in the game, when their progress cannot be saved (a full disk, a data
// folder that cannot be written), instead of playing on while every save is lost. Lives for the
// whole run above every scene; the writers retry on each later save, and a failure that comes back
// after saving worked again is told again.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ui {
class Text;
}

class SaveProblemNotice : public engine::Component {
public:
    static constexpr const char* kObjectName = "SaveProblemNotice";
    static constexpr const char* kOkCaption = "知道了";
    static constexpr int kSortingOrder = 900;  // above the screens and dialogs, below an ad

    // Creates the notice's object once per run (a second call does nothing).
    static void Install();

    void Update() override;

private:
    void Build();
    void Close();

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<ui::Text> _message;
};
