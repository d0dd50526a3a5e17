#include "platform/render/MixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"

namespace render {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// The backend the idle checks go to; main thread only.
MixerAudioBackend* current = nullptr;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer reports an ended sound on its own thread (or inside a halt); the check that may close
// the device runs on the main thread.
void PostIdleCheck() {
    engine::MainThreadQueue::Post([] {
        if (current) current->CheckIdle();
    });
}
void ChannelEnded(int) { PostIdleCheck(); }
void StreamEnded() { PostIdleCheck(); }

// Closing a device waits for its last buffer (tens of milliseconds), so the backend's end, the
// game's quit, leaves that to a thread of its own and the process does not wait for it. The
// audio subsystem is let go on the main thread at the next opening, never beside that thread.
// Never destroyed: the thread may outlive the static destructors at exit.
struct Teardown {
    std::mutex mutex;
    std::condition_variable done;
    bool closing = false;
    bool quitPending = false;
};
Teardown& TheTeardown() {
    static auto* teardown = new Teardown;
    return *teardown;
}

void CloseInBackground() {
    Teardown& t = TheTeardown();
    {
        std::lock_guard lock(t.mutex);
        t.closing = true;
        t.quitPending = true;
    }
    std::thread([] {
        Mix_CloseAudio();
        Teardown& t = TheTeardown();
        {
            std::lock_guard lock(t.mutex);
            t.closing = false;
        }
        t.done.notify_all();
    }).detach();
}

// Waits for a closing device of an earlier backend and lets go of what it left initialised.
void FinishEarlierTeardown() {
    Teardown& t = TheTeardown();
    std::unique_lock lock(t.mutex);
    t.done.wait(lock, [&t] { return !t.closing; });
    if (!t.quitPending) return;
    t.quitPending = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

MixerAudioBackend::MixerAudioBackend(double idleClose) : idleClose_(std::max(0.0, idleClose)) {}

MixerAudioBackend::~MixerAudioBackend() {
    FinishClose();
    if (current == this) current = nullptr;
    if (device_ == Device::Open) {
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        stream_.reset();
        clips_.clear();
        CloseInBackground();  // silent from here; the subsystem goes at the next opening
        return;
    }
    clips_.clear();
    if (sdlAudio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::shared_ptr<ui::AudioBackend> MixerAudioBackend::OpenOrSilent() {
    return std::make_shared<MixerAudioBackend>();
}

bool MixerAudioBackend::Open() {
    FinishClose();
    if (device_ == Device::Open) return true;
    if (device_ == Device::Failed) return false;
    auto fail = [this](const std::string& why) {
        engine::Debug::LogWarning("[Audio] " + why + "; the game plays without sound");
        device_ = Device::Failed;
        return false;
    };
    if (!sdlAudio_) {
        FinishEarlierTeardown();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return fail(std::string("no audio: ") + SDL_GetError());
        // Decoders load on demand; a missing one only makes its clips fail to decode.
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        sdlAudio_ = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio_ = false;
        return fail("cannot open an audio device: " + why);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Kept clips were decoded for the previous device; a device of another format needs new ones.
    if (frequency != frequency_ || format != format_ || channels != channels_) clips_.clear();
    frequency_ = frequency, format_ = format, channels_ = channels;
    const int wanted = std::max(kInitialChannels, static_cast<int>(owner_.size()));
    owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(wanted)), 0);
    Mix_ChannelFinished(&ChannelEnded);
    Mix_HookMusicFinished(&StreamEnded);
    current = this;
    device_ = Device::Open;
    return true;
}

bool MixerAudioBackend::DeviceOpen() {
    if (closer_.joinable()) {
        // Let the closer finish rather than cancel it: this asks what it leaves behind.
        closer_.join();
        if (closed_) device_ = Device::Closed;
    }
    return device_ == Device::Open;
}

void MixerAudioBackend::FinishClose() {
    if (!closer_.joinable()) return;
    {
        std::lock_guard lock(closeMutex_);
        closeCancelled_ = true;
    }
    closeWake_.notify_all();
    closer_.join();
    if (closed_) device_ = Device::Closed;
}

void MixerAudioBackend::CheckIdle() {
    if (device_ != Device::Open || closer_.joinable()) return;
    if (stream_ && !Live(streamVoice_)) {
        stream_.reset();
        streamBytes_.reset();
        streamVoice_ = 0;
    }
    if (AnythingLive()) return;
    FreeUnheldClips();
    std::fill(owner_.begin(), owner_.end(), 0);
    // From here until a sound cancels the close, nothing on the main thread calls the mixer:
    // there is no live voice to ask about, and Play waits for the closer first.
    closeCancelled_ = false;
    closed_ = false;
    closer_ = std::thread([this] {
        std::unique_lock lock(closeMutex_);
        const auto grace = std::chrono::duration<double>(idleClose_);
        if (closeWake_.wait_for(lock, grace, [this] { return closeCancelled_; })) return;
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        closed_ = true;
    });
}

bool MixerAudioBackend::AnythingLive() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = Live(it->first) ? std::next(it) : voices_.erase(it);
    }
    return !voices_.empty();
}

void MixerAudioBackend::FreeUnheldClips() {
    std::erase_if(clips_, [this](const auto& entry) {
        const Clip& c = entry.second;
        if (c.bytes.use_count() > 1) return false;
        for (std::size_t ch = 0; ch < owner_.size(); ++ch) {
            const int channel = static_cast<int>(ch);
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == c.chunk.get()) return false;
        }
        return true;
    });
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
    if (!Open()) return silent_.Play(request);
    Voice v;
    v.volume = request.volume;
    v.pitch = request.pitch;
    if (request.stream) return PlayStream(request, v);
    // Speech brings a new clip each time; what finished and nobody holds goes before it.
    FreeUnheldClips();
    Mix_Chunk* chunk = ChunkFor(*request.clip);
    if (!chunk) return 0;
    const int channel = FreeChannel();
    if (channel < 0) {
        engine::Debug::LogWarning("[Audio] every channel is busy; \"" + request.clip->name +
                                  "\" is not played");
        return 0;
    }
    v.channel = channel;
    // A voice held from the start must not sound for the moment between starting and holding it.
    Mix_Volume(channel, v.pitch == 0 ? 0 : MixerVolume(v.volume));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        engine::Debug::LogError("[Audio] cannot play \"" + request.clip->name +
                                "\": " + Mix_GetError());
        return 0;
    }
    ApplyHold(v);
    ApplyVolume(v);
    const int id = nextVoice_++;
    if (const int old = owner_[static_cast<std::size_t>(channel)]) voices_.erase(old);
    owner_[static_cast<std::size_t>(channel)] = id;
    voices_.emplace(id, v);
    return id;
}

int MixerAudioBackend::PlayStream(const ui::AudioPlayRequest& request, Voice v) {
    const engine::AudioClip& clip = *request.clip;
    if (!clip.bytes || clip.bytes->empty()) return 0;
    if (stream_) {
        Mix_HaltMusic();
        voices_.erase(streamVoice_);
        streamVoice_ = 0;
        stream_.reset();
        streamBytes_.reset();
    }
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes->data(), static_cast<int>(clip.bytes->size()));
    stream_.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
    if (!stream_) {
        engine::Debug::LogError("[Audio] cannot decode the clip \"" + clip.name +
                                "\": " + Mix_GetError());
        return 0;
    }
    streamBytes_ = clip.bytes;
    Mix_VolumeMusic(v.pitch == 0 ? 0 : MixerVolume(v.volume));
    if (Mix_PlayMusic(stream_.get(), request.loop ? -1 : 1) != 0) {
        engine::Debug::LogError("[Audio] cannot play \"" + clip.name + "\": " + Mix_GetError());
        stream_.reset();
        streamBytes_.reset();
        return 0;
    }
    ApplyHold(v);
    ApplyVolume(v);
    const int id = nextVoice_++;
    streamVoice_ = id;
    voices_.emplace(id, v);
    return id;
}

const MixerAudioBackend::Voice* MixerAudioBackend::Live(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (v.channel < 0) {
        // A newer stream took over from this one, or it ended (a paused stream still plays).
        return streamVoice_ == voice && stream_ && Mix_PlayingMusic() ? &v : nullptr;
    }
    // A channel that finished its clip, or was taken over by a newer voice, ended this one.
    if (owner_[static_cast<std::size_t>(v.channel)] != voice || !Mix_Playing(v.channel))
        return nullptr;
    return &v;
}

void MixerAudioBackend::ApplyHold(const Voice& v) const {
    const bool hold = v.paused || v.pitch == 0;
    if (v.channel < 0) {
        if (hold) {
            Mix_PauseMusic();
        } else {
            Mix_ResumeMusic();
        }
    } else if (hold) {
        Mix_Pause(v.channel);
    } else {
        Mix_Resume(v.channel);
    }
}

void MixerAudioBackend::ApplyVolume(const Voice& v) const {
    if (v.channel < 0) {
        Mix_VolumeMusic(MixerVolume(v.volume));
    } else {
        Mix_Volume(v.channel, MixerVolume(v.volume));
    }
}

void MixerAudioBackend::Stop(int voice) {
    if (device_ == Device::Failed) return silent_.Stop(voice);
    if (const Voice* v = Live(voice)) {
        if (v->channel < 0) {
            Mix_HaltMusic();
            stream_.reset();
            streamBytes_.reset();
            streamVoice_ = 0;
        } else {
            Mix_HaltChannel(v->channel);
            owner_[static_cast<std::size_t>(v->channel)] = 0;
        }
        PostIdleCheck();
    }
    voices_.erase(voice);
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
    if (device_ == Device::Failed) return silent_.SetPaused(voice, paused);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.paused = paused;
    ApplyHold(v);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (device_ == Device::Failed) return silent_.SetVolume(voice, volume);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.volume = volume;
    ApplyVolume(v);
}

void MixerAudioBackend::SetPitch(int voice, float pitch) {
    if (device_ == Device::Failed) return silent_.SetPitch(voice, pitch);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.pitch = pitch;
    ApplyHold(v);
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    if (device_ == Device::Failed) return silent_.IsPlaying(voice);
    const Voice* v = Live(voice);
    return v && !v->paused;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    const Voice* v = Live(voice);
    return v ? v->channel : -1;
}

int MixerAudioBackend::StreamVoice() const { return Live(streamVoice_) ? streamVoice_ : 0; }

}  // namespace render
