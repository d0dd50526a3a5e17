/*
 * Goes through a pack's manifest on a low-priority thread and has FileDigests prefetch the files
 * it lists. StartFor puts the component on an object that outlives scene changes, chooses one pack
 * directory and calls Begin, which starts Run. The thread holds references to stop_ and finished_,
 * so it must be joined before the component goes away; OnDestroy and the destructor both see to
 * that.
 */
#include "platform/scenario/BackgroundPackCheck.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/GameObject.h"
#include "platform/scenario/FileDigests.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/ScenarioLoader.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// The size is checked before anything is read, so an oversized manifest is not loaded into memory.
std::optional<PackManifest> ReadManifest(const fs::path& dir) {
    const fs::path file = dir / PackManifest::kFileName;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size > PackManifest::kMaxManifestBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return std::nullopt;
    std::string why;
    return PackManifest::Parse(text, why);
}

}  // namespace

BackgroundPackCheck::~BackgroundPackCheck() { OnDestroy(); }

BackgroundPackCheck* BackgroundPackCheck::StartFor(const std::string& packName,
                                                   const fs::path& dataDir) {
    auto* object = engine::GameObject::Create("BackgroundPackCheck");
    engine::Object::DontDestroyOnLoad(object);
    auto* check = object->AddComponent<BackgroundPackCheck>();
    const fs::path downloaded = ScenarioLoader::DownloadedPackDir(packName, dataDir);
    std::error_code ec;
    if (!downloaded.empty() && fs::exists(downloaded / PackManifest::kFileName, ec)) {
        check->Begin({downloaded});
    } else {
        check->Begin({ScenarioLoader::ShippedPackDir(packName)});
    }
    return check;
}

void BackgroundPackCheck::Begin(std::vector<fs::path> packDirs) {
    if (!finished()) return;
    // A finished thread stays joinable until joined, and assigning over it would end the program.
    if (thread_.joinable()) thread_.join();
    stop_.store(false);
    // Cleared before the thread starts: a short run could otherwise set it to true first and have
    // that overwritten here.
    finished_.store(false);
    thread_ = std::thread(Run, std::move(packDirs), std::cref(stop_), std::ref(finished_));
}

void BackgroundPackCheck::RequestStop() { stop_.store(true, std::memory_order_relaxed); }

void BackgroundPackCheck::Wait() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundPackCheck::OnDestroy() {
    RequestStop();
    Wait();
}

void BackgroundPackCheck::Run(std::vector<fs::path> dirs, const std::atomic<bool>& stop,
                              std::atomic<bool>& finished) {
    // Behind the frames of the title and whatever else the game does meanwhile.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    for (std::size_t i = 0; i < dirs.size() && !stop.load(std::memory_order_relaxed); ++i) {
        // A copy, since push_back below may move the vector's elements while dir is still in use.
        const fs::path dir = dirs[i];
        auto manifest = ReadManifest(dir);
        // A pack that cannot be read is the chapter start's to report.
        if (!manifest) continue;
        if (!manifest->media.empty()) {
            fs::path media = dir.parent_path() / manifest->media;
            // With dirs {A} and a media pack M beside A, M is appended and handled when i is 1. If
            // M names A in turn, find keeps A from being added again.
            if (std::find(dirs.begin(), dirs.end(), media) == dirs.end()) dirs.push_back(media);
        }
        for (const auto& f : manifest->files()) {
            if (stop.load(std::memory_order_relaxed)) break;
            FileDigests::Prefetch(dir / f.name, f.size, stop);
        }
    }
    // Also set after a stop, so it means the thread is done, not that every file was.
    finished.store(true, std::memory_order_release);
}

}  // namespace scenario
