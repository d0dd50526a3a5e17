#include "game/scenario/NextButton.h"

#include "game/scenes/SceneTransition.h"
#include "platform/ui/Input.h"

void NextButton::Update() {
    // Every press starts a transition of its own; a second press during the first is not guarded
    // against, and the fader's newest fade is the one that runs.
    if (ui::Input::GetMouseButtonDown(0)) SceneTransition::LoadScene(SceneName);
}
