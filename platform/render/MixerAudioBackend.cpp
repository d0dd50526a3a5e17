#include "platform/render/MixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/ui/SilentAudioBackend.h"

namespace render {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    // Decoders load on demand; a missing one only makes its clips fail to decode.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open an audio device: " + why);
    }
    owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<ui::AudioBackend> MixerAudioBackend::OpenOrSilent() {
    try {
        return std::make_shared<MixerAudioBackend>();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[Audio] ") + e.what() +
                                  "; the game plays without sound");
        return std::make_shared<ui::SilentAudioBackend>();
    }
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const engine::AudioClip& clip) {
    if (!clip.bytes || clip.bytes->empty()) return nullptr;
    if (auto it = clips_.find(clip.bytes.get()); it != clips_.end()) return it->second.chunk.get();
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes->data(), static_cast<int>(clip.bytes->size()));
    SdlPtr<Mix_Chunk> chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!chunk) {
        engine::Debug::LogError("[Audio] cannot decode the clip \"" + clip.name +
                                "\": " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* raw = chunk.get();
    clips_.emplace(clip.bytes.get(), Clip{clip.bytes, std::move(chunk)});
    return raw;
}

int MixerAudioBackend::FreeChannel() {
    for (std::size_t ch = 0; ch < owner_.size(); ++ch) {
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    if (owner_.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
    const int first = static_cast<int>(owner_.size());
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(first * 2)), 0);
    return static_cast<int>(owner_.size()) > first ? first : -1;
}

int MixerAudioBackend::Play(const ui::AudioPlayRequest& request) {
    if (!request.clip) return 0;
    Mix_Chunk* chunk = ChunkFor(*request.clip);
    if (!chunk) return 0;
    const int channel = FreeChannel();
    if (channel < 0) {
        engine::Debug::LogWarning("[Audio] every channel is busy; \"" + request.clip->name +
                                  "\" is not played");
        return 0;
    }
    Voice v;
    v.channel = channel;
    v.volume = request.volume;
    v.pitch = request.pitch;
    // A voice held from the start must not sound for the moment between starting and holding it.
    Mix_Volume(channel, v.pitch == 0 ? 0 : MixerVolume(v.volume));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        engine::Debug::LogError("[Audio] cannot play \"" + request.clip->name +
                                "\": " + Mix_GetError());
        return 0;
    }
    ApplyHold(v);
    Mix_Volume(channel, MixerVolume(v.volume));
    const int id = nextVoice_++;
    if (const int old = owner_[static_cast<std::size_t>(channel)]) voices_.erase(old);
    owner_[static_cast<std::size_t>(channel)] = id;
    voices_.emplace(id, v);
    return id;
}

const MixerAudioBackend::Voice* MixerAudioBackend::Live(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const int ch = it->second.channel;
    // A channel that finished its clip, or was taken over by a newer voice, ended this one.
    if (owner_[static_cast<std::size_t>(ch)] != voice || !Mix_Playing(ch)) return nullptr;
    return &it->second;
}

void MixerAudioBackend::ApplyHold(const Voice& v) const {
    if (v.paused || v.pitch == 0) {
        Mix_Pause(v.channel);
    } else {
        Mix_Resume(v.channel);
    }
}

void MixerAudioBackend::Stop(int voice) {
    if (const Voice* v = Live(voice)) {
        Mix_HaltChannel(v->channel);
        owner_[static_cast<std::size_t>(v->channel)] = 0;
    }
    voices_.erase(voice);
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.paused = paused;
    ApplyHold(v);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.volume = volume;
    Mix_Volume(v.channel, MixerVolume(volume));
}

void MixerAudioBackend::SetPitch(int voice, float pitch) {
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.pitch = pitch;
    ApplyHold(v);
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Live(voice);
    return v && !v->paused;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    const Voice* v = Live(voice);
    return v ? v->channel : -1;
}

}  // namespace render
