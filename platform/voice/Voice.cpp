/*
 * Hands spoken texts to one worker thread and plays what comes back on the main thread. Speak
 * leaves a single job in the queue, stamped with the current generation; the worker joins the
 * samples of its parts and posts them to MainThreadQueue, whose callback runs Deliver, and that
 * wraps them as a WAV clip and starts a backend voice. Stop raises the generation, so a result
 * made for an earlier request no longer matches. The mutex guards the worker's queue and flags,
 * while the playback state is plain main-thread data without a lock.
 */
#include "platform/voice/Voice.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/voice/EspeakSynthesiser.h"

namespace voice {
namespace {

struct Job {
    std::uint64_t generation = 0;
    std::vector<std::string> parts;
    std::string language;
};

// The worker and its queue. Lives until the process ends; the worker is joined then.
class Worker {
public:
    // Sets quit_ under the lock so the waiting thread cannot miss it. A job already being
    // synthesised is finished before the join returns; a queued one is not started.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.clear();  // older requests were cut off anyway
            jobs_.push_back(std::move(job));
            // The first job starts the thread, which then blocks on mutex_ until this scope ends.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void Drop() {
        std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    void Flush() {
        std::unique_lock lock(mutex_);
        // busy_ covers the job that has left the queue but is not posted yet; an empty queue alone
        // would end the wait too early.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    void Install(std::shared_ptr<Synthesiser> s) {
        std::lock_guard lock(mutex_);
        synthesiser_ = std::move(s);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            if (!synthesiser_) synthesiser_ = std::make_shared<EspeakSynthesiser>();
            // This second reference keeps the synthesiser alive while the lock is open, even if
            // Install replaces it meanwhile.
            std::shared_ptr<Synthesiser> synth = synthesiser_;
            busy_ = true;
            // Open during synthesis, so that Push, Drop and Install on the main thread need not
            // wait for it.
            lock.unlock();
            Pcm all;
            bool first = true;
            for (const std::string& part : job.parts) {
                Pcm pcm = synth->Synthesise(part, job.language);
                // The first part sets the rate of the whole clip; at 22050 the gap before a later
                // part is 22050 / 4 = 5512 zero samples.
                if (first) all.sampleRate = pcm.sampleRate;
                // A short breath between the speaker's name and the text.
                if (!first) all.samples.insert(all.samples.end(), static_cast<std::size_t>(all.sampleRate / 4), 0);
                all.samples.insert(all.samples.end(), pcm.samples.begin(), pcm.samples.end());
                first = false;
            }
            engine::MainThreadQueue::Post(
                [generation = job.generation, pcm = std::move(all)] { Voice::Deliver(generation, pcm); });
            lock.lock();
            // Cleared only after the post, so when Flush returns the result is already in the
            // main-thread queue.
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::shared_ptr<Synthesiser> synthesiser_;
    std::thread thread_;
    bool busy_ = false;
    bool quit_ = false;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

// Main-thread state.
std::uint64_t generation = 0;  // the request that may still play
bool waiting = false;          // that request has not come back from the worker yet
int playing = 0;               // its backend voice
bool held = false;             // the game's pause holds it

// Appends the value low byte first, as WAV needs: 36 in four bytes becomes 24 00 00 00 in hex.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool Voice::Enabled() { return engine::PlayerPrefs::GetInt(kEnabledKey, 0) != 0; }

void Voice::Enabled(bool on) {
    engine::PlayerPrefs::SetInt(kEnabledKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
    if (!on) Stop();
}

void Voice::Toggle() {
    Enabled(!Enabled());
    if (Enabled()) Speak({"朗读已开启"});
}

int Voice::BindToggleKey(engine::Runtime& runtime) {
    return runtime.AddHook(engine::FramePhase::PointerDispatch, [] {
        if (ui::Input::GetKeyDown(ui::KeyCode::V)) Toggle();
    });
}

void Voice::BindFocus() {
    ui::Focus::OnSpoken([](const std::vector<std::string>& parts) { Speak(parts); });
}

void Voice::Speak(const std::vector<std::string>& parts) {
    // Comes before the job is stamped, so the job carries a generation no earlier request had.
    Stop();
    if (!Enabled()) return;
    Job job;
    for (const std::string& p : parts)
        if (!p.empty()) job.parts.push_back(p);
    if (job.parts.empty()) return;
    job.generation = generation;
    job.language = engine::PlayerPrefs::GetString(kLanguageKey, "cmn");
    // Any other stored value falls back to Mandarin, so a damaged preference is not passed on as a
    // voice name.
    if (job.language != "yue") job.language = "cmn";
    waiting = true;
    TheWorker().Push(std::move(job));
}

void Voice::Stop() {
    // Drop cannot recall a job the worker has already taken; the raised number makes Deliver
    // ignore its result.
    ++generation;
    waiting = false;
    TheWorker().Drop();
    if (playing) {
        ui::AudioBackend::Current().Stop(playing);
        ui::AudioSource::Unfollow(playing);
    }
    playing = 0;
}

bool Voice::Speaking() {
    return waiting || (playing && (held || ui::AudioBackend::Current().IsPlaying(playing)));
}

void Voice::Hold(bool on) {
    held = on;
    if (playing) ui::AudioBackend::Current().SetPaused(playing, on);
}

void Voice::Flush() { TheWorker().Flush(); }

void Voice::Install(std::shared_ptr<Synthesiser> synthesiser) { TheWorker().Install(std::move(synthesiser)); }

void Voice::Deliver(std::uint64_t requested, const Pcm& pcm) {
    // The waiting test also turns away a second delivery of the same request.
    if (requested != generation || !waiting) return;  // cut off meanwhile
    waiting = false;
    // Silence starts no voice, and with waiting already cleared Speaking turns false.
    if (pcm.samples.empty()) return;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "voice";
    clip->bytes = std::make_shared<const std::string>(Wav(pcm));
    ui::AudioPlayRequest request;
    request.clip = clip;
    request.volume = ui::AudioSource::ChannelVolume(ui::AudioChannel::Effects);
    request.oneShot = true;
    request.sourceName = "Voice";
    playing = ui::AudioBackend::Current().Play(request);
    ui::AudioSource::Follow(playing, ui::AudioChannel::Effects);
    if (playing && held) ui::AudioBackend::Current().SetPaused(playing, true);
}

// Writes the 44-byte header and then the samples. Two samples at 22050 give data = 4, a RIFF size
// of 40 and a byte rate of 44100.
std::string Voice::Wav(const Pcm& pcm) {
    const auto data = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::string out;
    out.reserve(44 + data);
    out += "RIFF";
    Put(out, 36 + data, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    // Two bytes per mono frame, then 16 bits per sample.
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, data, 4);
    for (std::int16_t s : pcm.samples) Put(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace voice
