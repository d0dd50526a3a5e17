/*
 * Keeps the one shared backend in a function-local static and fills the slot on demand, so Current
 * has an object to return.
 */
#include "platform/ui/AudioBackend.h"

#include "platform/ui/SilentAudioBackend.h"

namespace ui {

namespace {
std::shared_ptr<AudioBackend>& Slot() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<SilentAudioBackend>();
    return *slot;
}

void AudioBackend::Install(std::shared_ptr<AudioBackend> backend) { Slot() = std::move(backend); }

}  // namespace ui
