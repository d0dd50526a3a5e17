#pragma once
// The value of a stream that only says "it happened" (a click, a finished routine).

namespace rx {

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

}  // namespace rx
