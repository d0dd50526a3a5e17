#pragma once
// The answer window. The story arms the label of a chapter's correct route; the player taps the
// window at the moment they think they have solved the mystery and confirms in a popup. A
// confirmation while a label is armed jumps the story there, otherwise the story just goes on.
// In the main and fox-god arcs the player has one confirmation per chapter start; fragment-arc
// chapters, and the prologue while it cannot dead-end, take no answers at all.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Animator.h"

namespace scenario {
class MainGameView;
struct SendMessageCommand;
}  // namespace scenario

class RedWindow : public engine::Component {
public:
    static constexpr const char* kTapedLog = "TapedAnswerWindow()";
    static constexpr const char* kCorrectLog = "正解";
    static constexpr const char* kIncorrectLog = "不正解";
    // What the popup's animator must offer.
    static constexpr const char* kAnswerParameter = "Answer";  // 0 opened, 1 yes, 2 no
    static constexpr const char* kTapedTrigger = "Taped";
    static constexpr const char* kCheckYesState = "Check_yes";
    static constexpr int kAnswerOpened = 0;
    static constexpr int kAnswerYes = 1;
    static constexpr int kAnswerNo = 2;
    // How long the yes animation is given before the jump.
    static constexpr float kYesSeconds = 1.5f;

    static inline const std::int32_t hashYes = ui::Animator::StringToHash(kCheckYesState);

    engine::Ref<scenario::MainGameView> MainGame;
    engine::Ref<engine::GameObject> Popup;
    engine::Ref<engine::GameObject> CanvasPopupFilter;
    engine::Ref<ui::Animator> animator;
    engine::Ref<engine::GameObject> MessageWindowButton;
    std::string AnswerLabel;

    // The story's commands.
    void Answer(const scenario::SendMessageCommand& command);
    void ChangeRedWindow() {}
    void ChangeNormalWindow() {}

    // The scene's controls and animation events.
    void TapedAnswerWindow();
    void OnYesButton();
    void OnNoButton();
    void AnswerJump();
    void AnswerClear();
    void EnableAnswerWindow();
    void DisableAnswerWindow();
    engine::Routine WaitAnimetionEnd();

private:
    engine::Routine YesRoutine();
    engine::Routine NoRoutine();
};
