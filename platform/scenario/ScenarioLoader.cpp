/*
 * Brings a scenario pack to the engine in one of two ways. The cached load is one posted step: it
 * repairs a half-done swap, then tries the downloaded folder and after it the shipped one. The
 * downloading load is a chain of callbacks, with its progress in download_: the manifest, then
 * NextFile for one file at a time, then Install. Both run between Begin and Finish, which Fail
 * also goes through, and busy_ lets only one run at a time. Deferred steps check alive_ first,
 * since the loader may be gone by then.
 */
#include "platform/scenario/ScenarioLoader.h"

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/scenario/FileDigests.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioPack.h"
#include "platform/scenario/Sha256.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLog = "[ScenarioLoader] ";

// Percent-encodes each segment of a pack file name for the server's address.
std::string EncodePath(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, unsigned so that those above 127 still index the hex table from 0 to 15. A
    // slash stays as the separator: "Bg/书.png" becomes "Bg/%E4%B9%A6.png".
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

void LogScriptErrors(const ScenarioPack& pack) {
    for (const auto& e : pack.errors()) engine::Debug::LogError(e.ToString());
}

// Swaps two directories in one step, so no instant exists without one of them in place.
// False where the file system cannot (the caller falls back to two renames).
bool ExchangeDirectories(const fs::path& a, const fs::path& b) {
#ifdef SYS_renameat2
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    return false;
#endif
}

// Appends to the last name without a separator: "packs/Scenario" with ".old" gives
// "packs/Scenario.old". Staying in the same parent folder lets a plain rename move a pack between
// these names.
fs::path Sibling(const fs::path& dir, const char* suffix) {
    fs::path p = dir;
    p += suffix;
    return p;
}

}  // namespace

// State of one download, from LoadDownload until Finish drops it; a null download_ means none
// runs.
struct ScenarioLoader::Download {
    std::function<void()> onFailed;
    std::string base;
    PackManifest manifest;
    std::string manifestText;  // as the server sent it, installed byte for byte
    std::size_t next = 0;
    // Empty until the manifest is accepted, so an earlier failure has no folder to remove.
    fs::path staging;
};

// Callbacks hold a weak_ptr to this token; it expires with the loader, and they then return before
// touching a member.
ScenarioLoader::ScenarioLoader() : alive_(std::make_shared<int>(0)) {}
// Defined here because the unique_ptr members need the complete Download and HttpClient types to
// destroy them.
ScenarioLoader::~ScenarioLoader() = default;

fs::path ScenarioLoader::ShippedPackDir() const { return ShippedPackDir(PackName); }

fs::path ScenarioLoader::DownloadedPackDir() const {
    return DownloadedPackDir(PackName, DataDirectory);
}

fs::path ScenarioLoader::ShippedPackDir(const std::string& packName) {
    return engine::Resources::AssetRoot() / "Resources" / packName;
}

// An empty result means there is no data directory, which callers test before using the path. With
// "/data" and "Scenario" the result is "/data/scenario/packs/Scenario".
fs::path ScenarioLoader::DownloadedPackDir(const std::string& packName, const fs::path& dataDir) {
    const fs::path data = dataDir.empty() ? engine::Application::persistentDataPath() : dataDir;
    return data.empty() ? fs::path() : data / "scenario" / "packs" / packName;
}

void ScenarioLoader::WaitForTransfers() {
    if (http_) http_->WaitIdle();
}

void ScenarioLoader::Begin() {
    busy_ = true;
    if (Engine) Engine->BeginLoading();
    if (Loading) Loading->Show();
}

// On success the engine's loading state is left alone, because SetPack has already ended it; on
// failure CancelLoading ends it only if an earlier program is there to go on with.
void ScenarioLoader::Finish(bool ok) {
    busy_ = false;
    if (ok) lastProblem_.clear();
    download_.reset();
    if (!ok && Engine) Engine->CancelLoading();
    if (Loading) Loading->Hide();
}

// The order matters: the staging folder is removed while download_ still knows it, and the
// callback runs last, when busy_ is clear, so it may start another load.
void ScenarioLoader::Fail(const std::string& why, const std::function<void()>& onFailedRef) {
    std::function<void()> onFailed = onFailedRef;  // it may live in the download that ends here
    engine::Debug::LogError(kLog + why);
    lastProblem_ = why;
    if (download_ && !download_->staging.empty()) {
        std::error_code ec;
        fs::remove_all(download_->staging, ec);
    }
    Finish(false);
    if (onFailed) engine::Runtime::Guarded("ScenarioLoader failure callback", onFailed);
}

void ScenarioLoader::LoadCachedManifest(std::function<void()> onFailed) {
    if (busy_) {
        engine::Debug::LogWarning(std::string(kLog) + "a load is already running");
        return;
    }
    Begin();
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, onFailed = std::move(onFailed)] {
        if (alive.expired()) return;
        std::string why;
        fs::path downloaded = DownloadedPackDir();
        std::error_code ec;
        // Must come before the lookup: if a crash left the pack under its .old name, this puts it
        // back where the next check looks.
        if (!downloaded.empty()) RecoverInterruptedInstall();
        if (!downloaded.empty() && fs::exists(downloaded / PackManifest::kFileName, ec)) {
            if (auto pack = ScenarioPack::Load(downloaded, why)) {
                LogScriptErrors(*pack);
                if (Engine) Engine->SetPack(std::move(*pack));
                return Finish(true);
            }
            engine::Debug::LogWarning(kLog + ("downloaded pack " + downloaded.string() + " rejected: " + why));
        }
        if (auto pack = ScenarioPack::Load(ShippedPackDir(), why)) {
            LogScriptErrors(*pack);
            if (Engine) Engine->SetPack(std::move(*pack));
            return Finish(true);
        }
        Fail("cached load failed: " + why, onFailed);
    });
}

void ScenarioLoader::LoadDownload(std::function<void()> onFailed) {
    if (busy_) {
        engine::Debug::LogWarning(std::string(kLog) + "a load is already running");
        return;
    }
    if (ServerUrl.empty()) {
        engine::Debug::LogError(std::string(kLog) + "no scenario server is configured; the download load fails");
        if (Engine) Engine->CancelLoading();
        if (onFailed) engine::Runtime::Guarded("ScenarioLoader failure callback", onFailed);
        return;
    }
    if (DownloadedPackDir().empty()) {
        engine::Debug::LogError(std::string(kLog) + "no data directory to download into; the download load fails");
        if (Engine) Engine->CancelLoading();
        if (onFailed) engine::Runtime::Guarded("ScenarioLoader failure callback", onFailed);
        return;
    }
    Begin();
    if (!http_) http_ = std::make_unique<net::HttpClient>();
    download_ = std::make_unique<Download>();
    download_->onFailed = std::move(onFailed);
    // Trailing slashes are cut below, so a base ending in "pack//" still gives "pack/" before each
    // file name.
    download_->base = ServerUrl;
    while (!download_->base.empty() && download_->base.back() == '/') download_->base.pop_back();

    net::HttpRequest request;
    request.url = download_->base + "/" + PackManifest::kFileName;
    request.maxBodyBytes = PackManifest::kMaxManifestBytes;
    std::weak_ptr<int> alive = alive_;
    http_->Get(request, [this, alive](const net::HttpResponse& r) {
        if (alive.expired() || !download_) return;
        if (!r.ok()) {
            return Fail("manifest download failed: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error),
                        download_->onFailed);
        }
        std::string why;
        auto manifest = PackManifest::Parse(r.body, why);
        if (!manifest) return Fail("downloaded " + why, download_->onFailed);
        download_->manifest = std::move(*manifest);
        download_->manifestText = r.body;
        // Puts back a pack that a crash left aside, so NextFile can copy unchanged files from it.
        RecoverInterruptedInstall();
        download_->staging = DownloadedPackDir();
        download_->staging += ".partial";
        std::error_code ec;
        fs::remove_all(download_->staging, ec);
        fs::create_directories(download_->staging, ec);
        if (ec) return Fail("cannot make " + download_->staging.string() + ": " + ec.message(), download_->onFailed);
        NextFile();
    });
}

void ScenarioLoader::NextFile() {
    Download& d = *download_;
    // Copies files until one has to be fetched; the response handler then calls NextFile again.
    // With three files of which only the second is not held, the first is copied, next stops at 1
    // for the request, and the second call copies the third and installs.
    while (d.next < d.manifest.files().size()) {
        const PackFile& f = d.manifest.files()[d.next];
        fs::path target = d.staging / f.name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // A file we already hold with the right digest is not fetched again.
        bool copied = false;
        // The downloaded pack is tried before the shipped one. A copy that fails is not fatal: the
        // other folder is tried, and after that the file is fetched.
        for (const fs::path& dir : {DownloadedPackDir(), ShippedPackDir()}) {
            fs::path local = dir / f.name;
            auto held = FileDigests::Of(local, f.size);
            if (held && held->size == f.size && held->sha256 == f.sha256) {
                copied = fs::copy_file(local, target, fs::copy_options::overwrite_existing, ec) && !ec;
                if (copied) break;
            }
        }
        if (!copied) break;
        ++d.next;
    }
    if (d.next == d.manifest.files().size()) return Install();

    const PackFile& f = d.manifest.files()[d.next];
    net::HttpRequest request;
    request.url = d.base + "/" + EncodePath(f.name);
    request.maxBodyBytes = static_cast<std::size_t>(f.size);
    // Pack files may be tens of megabytes: no total time limit, only a stall limit.
    request.timeoutMs = 0;
    // The limits are 1024 bytes per second over 30 seconds, so a 50 MB file arriving at 100 KB per
    // second may take its 500 seconds.
    request.lowSpeedBytesPerSecond = kStallBytesPerSecond;
    request.lowSpeedSeconds = kStallSeconds;
    std::weak_ptr<int> alive = alive_;
    http_->Get(request, [this, alive, name = f.name](const net::HttpResponse& r) {
        if (alive.expired() || !download_) return;
        Download& d = *download_;
        const PackFile& f = d.manifest.files()[d.next];
        if (!r.ok()) {
            return Fail("download of " + name + " failed: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error),
                        d.onFailed);
        }
        if (r.body.size() != f.size || Sha256::Hex(r.body) != f.sha256) {
            return Fail("downloaded " + name + " does not match the manifest", d.onFailed);
        }
        std::string error;
        if (!engine::AtomicFile::Write(d.staging / f.name, r.body, &error)) {
            return Fail("cannot write " + name + ": " + error, d.onFailed);
        }
        ++d.next;
        NextFile();
    });
}

void ScenarioLoader::RecoverInterruptedInstall() {
    // A running download owns the staging folder, so it is cleared only when there is none.
    RecoverInterruptedSwap(DownloadedPackDir(), /*removeStaging=*/!download_);
}

void ScenarioLoader::RecoverInterruptedSwap(const fs::path& dest, bool removeStaging) {
    // The swap below leaves at most these states if the process dies in the middle of it:
    // the pack moved aside with the new one not yet in place (put the old one back), or both in
    // place (the old one is litter). A staging folder is always litter.
    const fs::path old = Sibling(dest, ".old");
    std::error_code ec;
    if (fs::exists(old, ec)) {
        // Only a missing dest makes .old the pack to keep; with dest in place, .old is the
        // superseded one.
        if (!fs::exists(dest, ec)) {
            fs::rename(old, dest, ec);
            if (ec) {
                engine::Debug::LogError(kLog + ("cannot restore " + old.string() + ": " + ec.message()));
            } else {
                engine::Debug::LogWarning(std::string(kLog) + "an interrupted install was rolled back to the previous pack");
            }
        } else {
            fs::remove_all(old, ec);
        }
    }
    // After a one-step exchange this name can also hold the previous pack, if the process ended
    // before SwapInPack removed it.
    if (removeStaging) fs::remove_all(Sibling(dest, ".partial"), ec);
}

bool ScenarioLoader::SwapInPack(const fs::path& staging, const fs::path& dest, std::string& error) {
    // The game must always find a whole pack where it looks: in one step where the file system
    // can exchange two names, else by two renames that RecoverInterruptedSwap repairs.
    const fs::path old = Sibling(dest, ".old");
    std::error_code ec;
    // A first install has no dest to exchange with and takes the renames below.
    if (fs::exists(dest, ec) && ExchangeDirectories(staging, dest)) {
        fs::remove_all(staging, ec);  // now the previous pack
        return true;
    }
    // A leftover .old folder with files in it would make the rename below fail.
    fs::remove_all(old, ec);
    if (fs::exists(dest, ec)) fs::rename(dest, old, ec);
    if (ec) {
        error = "cannot move the old pack aside: " + ec.message();
        return false;
    }
    fs::rename(staging, dest, ec);
    if (ec) {
        // A second error code keeps the reason of the failed rename for the message. After a first
        // install there is no old pack, and this rename changes nothing.
        std::error_code back;
        fs::rename(old, dest, back);
        error = "cannot move the new pack in place: " + ec.message();
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

void ScenarioLoader::Install() {
    Download& d = *download_;
    std::string error;
    if (!engine::AtomicFile::Write(d.staging / PackManifest::kFileName, d.manifestText, &error)) {
        return Fail("cannot write the manifest: " + error, d.onFailed);
    }
    std::string why;
    // The full check runs while the previous pack is still in place, so a rejected download leaves
    // it untouched. Staging lies beside the final folder, so a media pack the manifest names is
    // found from either.
    if (!ScenarioPack::Load(d.staging, why)) return Fail("downloaded pack rejected: " + why, d.onFailed);

    fs::path dest = DownloadedPackDir();
    if (!SwapInPack(d.staging, dest, error)) return Fail(error, d.onFailed);
    // Loaded again because a pack keeps the folder it was read from, and FindResource must return
    // paths in the final folder, not in staging.
    auto pack = ScenarioPack::Load(dest, why);
    if (!pack) return Fail("installed pack rejected: " + why, d.onFailed);
    LogScriptErrors(*pack);
    engine::Debug::Log(std::string(kLog) + "downloaded pack " + PackName + " installed");
    if (Engine) Engine->SetPack(std::move(*pack));
    Finish(true);
}

}  // namespace scenario
