#pragma once
// Brings a scenario pack to the engine. The cached load takes the pack downloaded earlier into
// the data directory, else the one shipped with the assets, each checked against its manifest.
// The downloading load fetches the manifest and the files it lists from the scenario server into
// a staging folder, checks every size and SHA-256, and only then swaps the staging folder in; a
// download that fails half way leaves the previous pack as it was. Files already held locally
// with the right digest are copied instead of downloaded. Both loads finish on a later frame and
// take a failure callback.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/scenario/PackManifest.h"

namespace net {
class HttpClient;
}

namespace scenario {

class LoadingView;
class ScenarioEngine;

class ScenarioLoader : public engine::Component {
public:
    ScenarioLoader();
    ~ScenarioLoader() override;

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<LoadingView> Loading;  // shown while a load runs; may be empty
    std::string PackName = "Scenario";
    // https://host/path of the pack's folder on the server; empty: no downloading.
    std::string ServerUrl;
    // Empty: the app's data directory.
    std::filesystem::path DataDirectory;

    void LoadCachedManifest(std::function<void()> onFailed);
    void LoadDownload(std::function<void()> onFailed);
    bool IsBusy() const { return busy_; }
    // Blocks until the transfers asked for so far have completed and been posted to the main
    // thread (they run at the next frame); for tests and tools that step frames themselves.
    void WaitForTransfers();
    // Why the last load failed (empty after one that worked).
    const std::string& LastProblem() const { return lastProblem_; }

    std::filesystem::path ShippedPackDir() const;
    std::filesystem::path DownloadedPackDir() const;
    // The same for a loader of `packName` with `dataDir` as its DataDirectory.
    static std::filesystem::path ShippedPackDir(const std::string& packName);
    static std::filesystem::path DownloadedPackDir(const std::string& packName,
                                                   const std::filesystem::path& dataDir);

    // Puts `staging` in the place of `dest` so that a crash at any instant leaves a whole pack
    // there or one that RecoverInterruptedSwap restores at the next start.
    static bool SwapInPack(const std::filesystem::path& staging, const std::filesystem::path& dest,
                           std::string& error);
    static void RecoverInterruptedSwap(const std::filesystem::path& dest, bool removeStaging);

    // A pack file download fails when it moves slower than this for this long.
    static constexpr long kStallBytesPerSecond = 1024;
    static constexpr long kStallSeconds = 30;

private:
    struct Download;
    void Begin();
    void Finish(bool ok);
    void Fail(const std::string& why, const std::function<void()>& onFailed);
    void NextFile();
    void Install();
    // Puts a pack swap that a crash cut short back into a whole state.
    void RecoverInterruptedInstall();

    std::shared_ptr<int> alive_;
    std::unique_ptr<net::HttpClient> http_;
    std::unique_ptr<Download> download_;
    std::string lastProblem_;
    bool busy_ = false;
};

}  // namespace scenario
