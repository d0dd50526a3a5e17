#pragma once
// Reads the files of the pack a chapter start will check while the title is still showing, on a
// thread of its own, so that the first start of a process finds their digests taken (see
// FileDigests) instead of reading the whole pack between the tap and the story. It only fills
// that record: the start still compares every file with its manifest and re-reads what changed
// on disk since, and one that comes while this runs waits for the file being read, reads what
// is still ahead itself, and reads nothing twice. The thread ends when every file is read and
// stops, within a chunk of the file it reads, when its object is destroyed or the game quits.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Component.h"

namespace scenario {

class BackgroundPackCheck : public engine::Component {
public:
    ~BackgroundPackCheck() override;

    // On an object that lives across scenes: the check of the pack that ScenarioLoader's cached
    // load takes first for `packName` (the downloaded one when there is one, else the shipped
    // one) and of its media pack. `dataDir` empty: the app's data directory.
    static BackgroundPackCheck* StartFor(const std::string& packName,
                                         const std::filesystem::path& dataDir = {});

    // Reads the files listed by the manifests of `packDirs`, in order, then those of the media
    // packs they name; does nothing while a check is running.
    void Begin(std::vector<std::filesystem::path> packDirs);
    // Asks the thread to stop after the chunk it is reading; returns at once.
    void RequestStop();
    // Blocks until the thread has ended, by itself or asked to; for tests and tools.
    void Wait();
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    void OnApplicationQuit() override { RequestStop(); }
    void OnDestroy() override;

private:
    static void Run(std::vector<std::filesystem::path> packDirs, const std::atomic<bool>& stop,
                    std::atomic<bool>& finished);

    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{true};
    std::thread thread_;
};

}  // namespace scenario
