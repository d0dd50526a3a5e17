/*
 * Matches a name against a state by comparing hashes instead of strings.
 */
#include "platform/ui/AnimatorStateInfo.h"

#include "platform/ui/Animator.h"

namespace ui {

bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

}  // namespace ui
