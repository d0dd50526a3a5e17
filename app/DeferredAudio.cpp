#include "app/DeferredAudio.h"

#include <chrono>
#include <utility>

namespace app {

namespace {

// Voices started before Open get ids of their own, far above the real backend's, so that after
// Open the real ids pass through unchanged and only these few are translated.
constexpr int kFirstWaitingId = 1 << 30;

}  // namespace

DeferredAudioBackend::DeferredAudioBackend(Opener open)
    : open_(std::move(open)), nextId_(kFirstWaitingId) {}

DeferredAudioBackend::~DeferredAudioBackend() {
    if (opener_.joinable()) opener_.join();
}

void DeferredAudioBackend::OpenInBackground(std::function<void()> ready) {
    if (real_ || opener_.joinable()) return;
    std::promise<std::shared_ptr<ui::AudioBackend>> promise;
    opening_ = promise.get_future();
    // The value is set before `ready` is called, so the work it asks for finds the backend done.
    opener_ = std::thread(
        [open = open_, promise = std::move(promise), ready = std::move(ready)]() mutable {
            try {
                promise.set_value(open());
            } catch (...) {
                promise.set_exception(std::current_exception());  // thrown again where taken
            }
            if (ready) ready();
        });
}

bool DeferredAudioBackend::TakeOpened() {
    if (real_) return true;
    if (!opening_.valid() ||
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    Adopt(opening_.get());
    return true;
}

void DeferredAudioBackend::Open() {
    if (real_) return;
    if (opening_.valid()) {
        Adopt(opening_.get());
    } else {
        Adopt(open_());
    }
}

void DeferredAudioBackend::Adopt(std::shared_ptr<ui::AudioBackend> real) {
    if (opener_.joinable()) opener_.join();
    real_ = std::move(real);
    for (auto& [id, v] : waiting_) {
        v.real = real_->Play(v.request);
        if (v.real != 0 && v.paused) real_->SetPaused(v.real, true);
    }
}

int DeferredAudioBackend::Play(const ui::AudioPlayRequest& request) {
    if (real_) return real_->Play(request);
    if (!request.clip) return 0;  // nothing a real backend could play either
    const int id = nextId_++;
    waiting_.emplace(id, Voice{request});
    return id;
}

int DeferredAudioBackend::RealId(int voice) const {
    auto it = waiting_.find(voice);
    return it == waiting_.end() ? voice : it->second.real;
}

void DeferredAudioBackend::Stop(int voice) {
    if (real_) real_->Stop(RealId(voice));
    waiting_.erase(voice);
}

void DeferredAudioBackend::SetPaused(int voice, bool paused) {
    if (real_) return real_->SetPaused(RealId(voice), paused);
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.paused = paused;
}

void DeferredAudioBackend::SetVolume(int voice, float volume) {
    if (real_) return real_->SetVolume(RealId(voice), volume);
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.request.volume = volume;
}

void DeferredAudioBackend::SetPitch(int voice, float pitch) {
    if (real_) return real_->SetPitch(RealId(voice), pitch);
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.request.pitch = pitch;
}

bool DeferredAudioBackend::IsPlaying(int voice) const {
    if (real_) return real_->IsPlaying(RealId(voice));
    // A voice waiting for the device counts as sounding: it will be once the device is open.
    auto it = waiting_.find(voice);
    return it != waiting_.end() && !it->second.paused;
}

}  // namespace app
