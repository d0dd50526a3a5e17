#pragma once
// Where a banner sits, as Android screen gravity values (the native SDK takes them as they are).
// Other values can be passed too; each adapter says what it makes of them.

#include <cstdint>

namespace com::quennel::lumora {

enum class LumoraAdBannerGravity : std::int32_t { TOP = 48, BOTTOM = 87 };

}  // namespace com::quennel::lumora
