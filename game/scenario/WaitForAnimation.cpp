/*
 * Remembers the hash of one layer's state and compares it with the current state on each poll.
 */
#include "game/scenario/WaitForAnimation.h"

#include "platform/ui/Animator.h"

WaitForAnimation::WaitForAnimation(ui::Animator* animator, std::int32_t layerNo)
    : m_animator(animator), m_layerNo(layerNo) {
    m_lastStateHash = m_animator->GetCurrentAnimatorStateInfo(m_layerNo).fullPathHash;
}

void WaitForAnimation::Init(ui::Animator* animator, std::int32_t layerNo, std::int32_t hash) {
    m_animator = animator;
    m_layerNo = layerNo;
    m_lastStateHash = hash;
}

bool WaitForAnimation::keepWaiting() const {
    ui::AnimatorStateInfo info = m_animator->GetCurrentAnimatorStateInfo(m_layerNo);
    // A different hash ends the wait at once, since normalizedTime then measures another state's
    // progress.
    if (info.fullPathHash != m_lastStateHash) return false;
    return info.normalizedTime < 1.0f;
}
