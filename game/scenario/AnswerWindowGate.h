#pragma once
// Puts the answer window away while no page is showing (a choice menu, a chapter's banner, the
// story not yet started) and brings it back with the next page. A choice is where a chapter's
// route is decided, so the moment of the answer ends there: what the story armed before it is
// forgotten once one is made, or a player who took the dead end could still confirm their way
// onto the correct route from its pages.

#include "game/scenario/RedWindow.h"
#include "platform/engine/Component.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/TitleView.h"

class AnswerWindowGate : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<RedWindow> answerWindow;
    engine::Ref<scenario::ScenarioEngine> Engine;
    engine::Ref<scenario::TitleView> Title;

    // After the routines of the frame, so a popup closing over a choice menu cannot bring the
    // window back over the choices.
    void LateUpdate() override;

private:
    bool pageShown_ = false;
    bool choosing_ = false;
};
