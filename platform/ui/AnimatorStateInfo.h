#pragma once
// The state a layer is in, as read by GetCurrentAnimatorStateInfo.

#include <string>

namespace ui {

struct AnimatorStateInfo {
    int fullPathHash = 0;   // StringToHash("<layer name>.<state name>")
    int shortNameHash = 0;  // StringToHash("<state name>")
    float length = 0;       // seconds of one pass
    // Passes played so far, not wrapped: 0.5 half way through the first, 1.0 one full pass,
    // 2.25 a quarter into the third pass of a looping state.
    float normalizedTime = 0;
    float speed = 1;
    bool loop = false;

    // `name` is the state's short name or its full path.
    bool IsName(const std::string& name) const;
};

}  // namespace ui
