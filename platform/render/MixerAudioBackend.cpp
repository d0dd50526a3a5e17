#include "platform/render/MixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Time.h"

namespace render {

// Between the main thread and the backend's worker. Held by both, so that a worker let go at the
// backend's end still has it.
struct MixerAudioBackend::Work {
    enum class Result { None, Opened, Failed };

    std::mutex mutex;
    std::condition_variable wake;      // to the worker: the close is called off
    std::condition_variable finished;  // to the backend's end: the worker is done
    // Set by the main thread.
    bool cancelClose = false;
    bool openAfter = false;  // open again once the close is done
    bool ending = false;     // the backend ends: nothing more is started
    bool left = false;       // the backend ended without it: it closes what it opened itself
    // Set by the worker.
    bool closing = false;  // the close is past its grace and can no longer be called off
    bool closed = false;
    bool done = true;
    Result result = Result::None;
    std::string why;
    // Chunks the backend left behind when it ended first, freed once the device is closed.
    std::vector<SdlPtr<Mix_Chunk>> leftChunks;
};

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
// How long the backend's end waits for an open in flight before leaving it to finish alone.
constexpr auto kEndWait = std::chrono::milliseconds(500);

// The backend the idle checks and opened devices go to; main thread only.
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
// game's quit, leaves that to a thread of its own and the process does not wait for it; so does a
// worker still opening when the backend ended. The workers hold the device lock while they open or
// close, the next backend's open waits for those closes too, and whoever opens next lets go of
// the audio subsystem they left initialised. Never destroyed: the threads may outlive the static
// destructors.
struct Teardown {
    std::mutex device;
    std::mutex mutex;  // guards the rest
    std::condition_variable done;
    int closing = 0;  // closes of ended backends still under way
    bool quitPending = false;
};
Teardown& TheTeardown() {
    static auto* teardown = new Teardown;
    return *teardown;
}

void QuitPending() {
    Teardown& t = TheTeardown();
    std::lock_guard lock(t.mutex);
    t.quitPending = true;
}

void CloseInBackground() {
    Teardown& t = TheTeardown();
    {
        std::lock_guard lock(t.mutex);
        ++t.closing;
        t.quitPending = true;
    }
    std::thread([] {
        Mix_CloseAudio();
        Teardown& t = TheTeardown();
        {
            std::lock_guard lock(t.mutex);
            --t.closing;
        }
        t.done.notify_all();
    }).detach();
}

// Waits for the closes of earlier backends and lets go of what they left initialised (or, with
// `all`, of the subsystem in any case); the device lock is held.
void FinishEarlierTeardown(bool all = false) {
    Teardown& t = TheTeardown();
    std::unique_lock lock(t.mutex);
    t.done.wait(lock, [&t] { return t.closing == 0; });
    if (!t.quitPending && !(all && SDL_WasInit(SDL_INIT_AUDIO))) return;
    t.quitPending = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The worker: waits out the idle time and closes the device unless a sound calls that off (and
// opens it again when a sound came too late for that), or opens it.
void RunWork(const std::shared_ptr<MixerAudioBackend::Work>& w, bool closeFirst, double grace,
             const MixerAudioBackend::Opener& open) {
    using Work = MixerAudioBackend::Work;
    std::unique_lock lock(w->mutex);
    bool openNow = !closeFirst;
    if (closeFirst && !w->wake.wait_for(lock, std::chrono::duration<double>(grace),
                                        [&w] { return w->cancelClose; })) {
        w->closing = true;
        lock.unlock();
        {
            std::lock_guard device(TheTeardown().device);
            Mix_ChannelFinished(nullptr);
            Mix_HookMusicFinished(nullptr);
            Mix_CloseAudio();
        }
        lock.lock();
        w->closed = true;
        openNow = w->openAfter && !w->ending;
    }
    std::unique_lock<std::mutex> device;
    if (openNow) {
        lock.unlock();
        device = std::unique_lock(TheTeardown().device);
        std::string why;
        const bool opened = open(why);
        lock.lock();
        w->result = opened ? Work::Result::Opened : Work::Result::Failed;
        w->why = why;
    }
    w->done = true;
    const bool left = w->left;
    const bool opened = w->result == Work::Result::Opened;
    lock.unlock();
    w->finished.notify_all();
    if (left) {
        // Nobody else holds `w` now. The device lock is still held after an open, so the next
        // backend opens only once this one is closed again.
        if (!device) device = std::unique_lock(TheTeardown().device);
        if (opened) Mix_CloseAudio();
        w->leftChunks.clear();
        QuitPending();
    } else if (openNow) {
        if (device) device.unlock();
        engine::MainThreadQueue::Post([] {
            if (current) current->TakeOpened();
        });
    }
}

}  // namespace

MixerAudioBackend::MixerAudioBackend(double idleClose, Opener open)
    : idleClose_(std::max(0.0, idleClose)),
      open_(open ? std::move(open) : Opener(&MixerAudioBackend::OpenDevice)),
      work_(std::make_shared<Work>()) {}

MixerAudioBackend::~MixerAudioBackend() {
    if (worker_.joinable()) {
        std::unique_lock lock(work_->mutex);
        work_->ending = true;
        work_->cancelClose = true;
        work_->wake.notify_all();
        if (!work_->finished.wait_for(lock, kEndWait, [this] { return work_->done; })) {
            // Still opening: it closes what it opens, frees what was decoded for the device
            // before, and holds later openings back until then.
            work_->left = true;
            for (auto& [key, clip] : clips_) work_->leftChunks.push_back(std::move(clip.chunk));
            clips_.clear();
            lock.unlock();
            worker_.detach();
            if (current == this) current = nullptr;
            return;
        }
        lock.unlock();
        worker_.join();
        if (device_ == Device::Opening) {
            if (work_->result == Work::Result::Opened) {
                // Opened for nothing: the game quits before hearing it.
                clips_.clear();
                CloseInBackground();
                if (current == this) current = nullptr;
                return;
            }
            device_ = Device::Failed;
        } else if (work_->closed) {
            device_ = Device::Closed;
        }
    }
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
    stream_.reset();
    clips_.clear();
    std::lock_guard device(TheTeardown().device);
    FinishEarlierTeardown(true);
}

std::shared_ptr<ui::AudioBackend> MixerAudioBackend::OpenOrSilent() {
    return std::make_shared<MixerAudioBackend>();
}

bool MixerAudioBackend::OpenDevice(std::string& why) {
    FinishEarlierTeardown();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no audio: ") + SDL_GetError();
            return false;
        }
        // Decoders load on demand; a missing one only makes its clips fail to decode.
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = std::string("cannot open an audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void MixerAudioBackend::StartWorker(bool closeFirst) {
    JoinWorker();
    {
        std::lock_guard lock(work_->mutex);
        work_->cancelClose = work_->openAfter = work_->closing = work_->closed = false;
        work_->done = false;
        work_->result = Work::Result::None;
        work_->why.clear();
    }
    current = this;
    worker_ = std::thread(RunWork, work_, closeFirst, idleClose_, open_);
}

bool MixerAudioBackend::WorkerDone() {
    std::lock_guard lock(work_->mutex);
    return work_->done;
}

void MixerAudioBackend::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

bool MixerAudioBackend::Usable() {
    if (device_ == Device::Open && worker_.joinable()) {
        std::unique_lock lock(work_->mutex);
        if (!work_->done && !work_->closing) {
            // Still in its grace: called off, the worker only wakes and returns.
            work_->cancelClose = true;
            work_->wake.notify_all();
            lock.unlock();
            JoinWorker();
            return true;
        }
        if (!work_->done) {
            work_->openAfter = true;  // the same worker opens it again once closed
            device_ = Device::Opening;
            return false;
        }
        const bool closed = work_->closed;
        lock.unlock();
        JoinWorker();
        if (closed) device_ = Device::Closed;
    }
    if (device_ == Device::Closed) {
        StartWorker(false);
        device_ = Device::Opening;
    }
    return device_ == Device::Open;
}

void MixerAudioBackend::TakeOpened() {
    if (device_ == Device::Opening && WorkerDone()) Adopt();
}

void MixerAudioBackend::Adopt() {
    JoinWorker();
    std::string why;
    bool opened = false;
    {
        std::lock_guard lock(work_->mutex);
        opened = work_->result == Work::Result::Opened;
        why = work_->why;
        work_->closed = false;
        work_->result = Work::Result::None;
    }
    if (!opened) {
        engine::Debug::LogWarning("[Audio] " + why + "; the game plays without sound");
        GoSilent();
        return;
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
    StartWaiting();
}

void MixerAudioBackend::StartWaiting() {
    std::vector<std::pair<int, Voice>> waiting;
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.waiting) {
            waiting.emplace_back(it->first, std::move(it->second));
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    const double now = engine::Time::unscaledTime();
    for (auto& [id, v] : waiting) {
        const ui::AudioPlayRequest request = std::move(*v.waiting);
        v.waiting.reset();
        Start(id, request, v, std::max(0.0, now - v.askedAt));
    }
    // What started and ended at once (or nothing started) still lets the device close.
    PostIdleCheck();
}

void MixerAudioBackend::GoSilent() {
    device_ = Device::Failed;
    silentBase_ = nextVoice_;
    for (auto& [id, v] : voices_) {
        if (!v.waiting) continue;
        ui::AudioPlayRequest request = *v.waiting;
        request.volume = v.volume;
        request.pitch = v.pitch;
        const int silent = silent_.Play(request);
        if (silent == 0) continue;
        if (v.paused) silent_.SetPaused(silent, true);
        silentKept_[id] = silent;
    }
    voices_.clear();
    stream_.reset();
    streamBytes_.reset();
    clips_.clear();
}

int MixerAudioBackend::SilentId(int voice) const {
    if (auto it = silentKept_.find(voice); it != silentKept_.end()) return it->second;
    return voice > silentBase_ ? voice - silentBase_ : 0;
}

bool MixerAudioBackend::DeviceOpen() {
    if (worker_.joinable()) {
        // Let the worker finish rather than call it off: this asks what it leaves behind.
        JoinWorker();
        if (device_ == Device::Opening) {
            Adopt();
        } else {
            std::lock_guard lock(work_->mutex);
            if (work_->closed) device_ = Device::Closed;
            work_->closed = false;
        }
    }
    return device_ == Device::Open;
}

bool MixerAudioBackend::Open() {
    if (device_ == Device::Failed) return false;
    if (!Usable()) DeviceOpen();
    return device_ == Device::Open;
}

void MixerAudioBackend::CheckIdle() {
    if (device_ != Device::Open) return;
    if (worker_.joinable()) {
        if (!WorkerDone()) return;  // a close is already on its way
        JoinWorker();
    }
    if (stream_ && !Live(streamVoice_)) {
        stream_.reset();
        streamBytes_.reset();
        streamVoice_ = 0;
    }
    if (AnythingLive()) return;
    FreeUnheldClips();
    std::fill(owner_.begin(), owner_.end(), 0);
    // From here until a sound calls the close off, nothing on the main thread calls the mixer:
    // there is no live voice to ask about, and Play calls the close off (or waits for the device
    // to open again) first.
    StartWorker(true);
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

double MixerAudioBackend::Seconds(const Mix_Chunk& chunk) const {
    const int frameBytes = SDL_AUDIO_BITSIZE(format_) / 8 * channels_;
    if (frequency_ <= 0 || frameBytes <= 0) return 0;
    return static_cast<double>(chunk.alen) / frameBytes / frequency_;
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
    if (!request.clip || !request.clip->bytes || request.clip->bytes->empty()) return 0;
    if (device_ == Device::Failed) {
        const int silent = silent_.Play(request);
        return silent ? silent + silentBase_ : 0;
    }
    Voice v;
    v.volume = request.volume;
    v.pitch = request.pitch;
    const int id = nextVoice_++;
    if (!Usable()) {
        // Kept until the device is open. A newer track takes over from one waiting too.
        if (request.stream) {
            std::erase_if(voices_, [](const auto& e) {
                return e.second.waiting && e.second.waiting->stream;
            });
        }
        v.waiting = request;
        v.askedAt = engine::Time::unscaledTime();
        voices_.emplace(id, std::move(v));
        return id;
    }
    return Start(id, request, v, 0) ? id : 0;
}

bool MixerAudioBackend::Start(int id, const ui::AudioPlayRequest& request, Voice v, double waited) {
    if (request.stream) return PlayStream(id, request, v);
    // Speech brings a new clip each time; what finished and nobody holds goes before it.
    FreeUnheldClips();
    Mix_Chunk* chunk = ChunkFor(*request.clip);
    if (!chunk) return false;
    const bool hold = v.paused || v.pitch == 0;
    // It would have ended by now: starting it this late would sound out of place.
    if (!request.loop && !hold && waited > 0 && waited >= Seconds(*chunk)) return false;
    const int channel = FreeChannel();
    if (channel < 0) {
        engine::Debug::LogWarning("[Audio] every channel is busy; \"" + request.clip->name +
                                  "\" is not played");
        return false;
    }
    v.channel = channel;
    // A voice held from the start must not sound for the moment between starting and holding it.
    Mix_Volume(channel, hold ? 0 : MixerVolume(v.volume));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        engine::Debug::LogError("[Audio] cannot play \"" + request.clip->name +
                                "\": " + Mix_GetError());
        return false;
    }
    ApplyHold(v);
    ApplyVolume(v);
    if (const int old = owner_[static_cast<std::size_t>(channel)]) voices_.erase(old);
    owner_[static_cast<std::size_t>(channel)] = id;
    voices_.emplace(id, std::move(v));
    return true;
}

bool MixerAudioBackend::PlayStream(int id, const ui::AudioPlayRequest& request, Voice v) {
    const engine::AudioClip& clip = *request.clip;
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
        return false;
    }
    streamBytes_ = clip.bytes;
    Mix_VolumeMusic(v.paused || v.pitch == 0 ? 0 : MixerVolume(v.volume));
    if (Mix_PlayMusic(stream_.get(), request.loop ? -1 : 1) != 0) {
        engine::Debug::LogError("[Audio] cannot play \"" + clip.name + "\": " + Mix_GetError());
        stream_.reset();
        streamBytes_.reset();
        return false;
    }
    ApplyHold(v);
    ApplyVolume(v);
    streamVoice_ = id;
    voices_.emplace(id, std::move(v));
    return true;
}

const MixerAudioBackend::Voice* MixerAudioBackend::Live(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (v.waiting) return &v;  // it sounds once the device is open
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
    if (device_ == Device::Failed) {
        silent_.Stop(SilentId(voice));
        silentKept_.erase(voice);
        return;
    }
    if (const Voice* v = Live(voice); v && !v->waiting) {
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
    if (device_ == Device::Failed) return silent_.SetPaused(SilentId(voice), paused);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.paused = paused;
    if (!v.waiting) ApplyHold(v);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (device_ == Device::Failed) return silent_.SetVolume(SilentId(voice), volume);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.volume = volume;
    if (!v.waiting) ApplyVolume(v);
}

void MixerAudioBackend::SetPitch(int voice, float pitch) {
    if (device_ == Device::Failed) return silent_.SetPitch(SilentId(voice), pitch);
    if (!Live(voice)) return;
    Voice& v = voices_.at(voice);
    v.pitch = pitch;
    if (!v.waiting) ApplyHold(v);
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    if (device_ == Device::Failed) return silent_.IsPlaying(SilentId(voice));
    const Voice* v = Live(voice);
    return v && !v->paused;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    const Voice* v = Live(voice);
    return v && !v->waiting ? v->channel : -1;
}

int MixerAudioBackend::StreamVoice() const { return Live(streamVoice_) ? streamVoice_ : 0; }

}  // namespace render
