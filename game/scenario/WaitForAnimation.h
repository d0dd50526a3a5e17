#pragma once
// A routine wait that holds until an animator has either left the state it was in when the wait
// began or played that state through once. The answer popup's "no" waits on it.

#include <cstdint>

#include "platform/engine/Object.h"

namespace ui {
class Animator;
}

class WaitForAnimation {
public:
    WaitForAnimation() = default;
    WaitForAnimation(ui::Animator* animator, std::int32_t layerNo);

    void Init(ui::Animator* animator, std::int32_t layerNo, std::int32_t hash);
    bool keepWaiting() const;

private:
    engine::Ref<ui::Animator> m_animator;
    std::int32_t m_lastStateHash = 0;
    std::int32_t m_layerNo = 0;
};
