#include "platform/ui/UiSound.h"

#include "platform/engine/Resources.h"
#include "platform/ui/AudioBackend.h"

namespace ui {

void PlayUiSound(const std::string& name, float volume) {
    const std::string asset = "Sounds/" + name;
    if (!engine::Resources::Exists(asset)) return;
    auto clip = engine::Resources::LoadAudio(asset);
    if (!clip) return;
    AudioBackend::Current().Play({clip, volume, 1.0f, false, true, "UiSound"});
}

}  // namespace ui
