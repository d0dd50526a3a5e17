/*
 * Checks layer 0 every frame and deactivates the object once normalizedTime exceeds 1.
 */
#include "game/scenario/WaitAnimator.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"

void WaitAnimator::Update() {
    if (animator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f)
        gameObject()->SetActive(false);
}
