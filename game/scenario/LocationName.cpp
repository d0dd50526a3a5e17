#include "game/scenario/LocationName.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

void LocationName::Change(const std::string& name) { StartCoroutine(ChangeRoutine(name)); }

void LocationName::Hide() { NameTextObject->SetActive(false); }

engine::Routine LocationName::ChangeRoutine(std::string name) {
    // Its own flag, not its parents': the anchor counts as up even while a parent is hidden.
    while (!LocationButton->activeSelf()) co_await engine::NextFrame();
    NameTextObject->SetActive(true);
    if (auto* text = NameTextObject->GetComponentInChildren<ui::Text>(true)) text->text(name);
    animator->Play(AnimationName, 0, 0.0f);
}
