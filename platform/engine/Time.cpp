/*
 * Reads the steady clock for real time; without a runtime, or on the fixed clock, returns the
 * stored unscaled time.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Runtime.h"

namespace engine {

double Time::realtimeSinceStartup() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime || runtime->clock() == ClockKind::Fixed) return unscaledTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - runtime->startReal_).count();
}

}  // namespace engine
