/*
 * Plays named assets, either as a one-off sound handed straight to the audio backend or as looping
 * music on a new scene object.
 */
#include "platform/ui/UiSound.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/AudioSource.h"

namespace ui {

void PlayUiSound(const std::string& name, float volume) {
    const std::string asset = "Sounds/" + name;
    if (!engine::Resources::Exists(asset)) return;
    auto clip = engine::Resources::LoadAudio(asset);
    if (!clip) return;
    // The volumes multiply: 0.5 on a channel at 0.8 plays at 0.4.
    AudioBackend::Current().Play({clip, volume * AudioSource::ChannelVolume(AudioChannel::Effects),
                                  1.0f, false, true, "UiSound"});
}

AudioSource* PlaySceneMusic(const std::string& name) {
    const std::string asset = "Scenario/Bgm/" + name;
    if (!engine::Resources::Exists(asset)) return nullptr;
    auto clip = engine::Resources::LoadAudio(asset);
    if (!clip) return nullptr;
    // Created after the clip has loaded, so a missing track leaves no empty object in the scene.
    auto* music = engine::GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip(std::move(clip));
    music->channel(AudioChannel::Music);
    music->loop(true);
    music->Play();
    return music;
}

}  // namespace ui
