/*
 * Tests how a scenario pack gets from disk or an HTTP server into the player, and how file digests
 * are shared between a background check and later starts. The fixture builds a shipped pack, a
 * player, a loading view and a loader under one scratch directory, and tests add downloaded or
 * remote packs beside it. Packs differ in a label name, so the loaded program tells which one won.
 * Digest tests first let the clock pass the files' stamps, then forget digests left from writing
 * manifests, and only then count reads. Loads run over frames, so results are checked after
 * stepping the runtime.
 */
#include "platform/scenario/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <time.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/net/TestServer.h"
#include "platform/scenario/BackgroundPackCheck.h"
#include "platform/scenario/FileDigests.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/Sha256.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte. A file that doesn't open gives an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A pack folder with one script, its manifest written for it.
void MakePack(const fs::path& dir, const std::string& script, const std::string& extraName = {},
              const std::string& extra = {}) {
    // Removes the folder first, so nothing from an earlier case is described by the manifest. The
    // manifest comes last because Describe reads the files already written to get their sizes and
    // digests.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "main.txt", std::ios::binary) << script;
    if (!extraName.empty()) {
        fs::create_directories((dir / extraName).parent_path());
        std::ofstream(dir / extraName, std::ios::binary) << extra;
    }
    std::ofstream(dir / PackManifest::kFileName, std::ios::binary)
        << PackManifest::Describe(dir, "main.txt").ToJson();
}

// Rewrites the manifest of `dir` for the files now in it, naming `media` as its media pack.
void Redescribe(const fs::path& dir, const std::string& media = {}) {
    PackManifest manifest = PackManifest::Describe(dir, "main.txt");
    manifest.media = media;
    std::ofstream(dir / PackManifest::kFileName, std::ios::binary) << manifest.ToJson();
}

// Every file a thread started reading or waited for, as FileDigests tells it, named relative to
// `base`. It can hold the check's thread as it starts reading one file, until the test or the
// main thread's waiting for that file lets it go.
class Reads {
public:
    // Compared as a whole, so a test can count one exact event or require that there were none.
    struct Entry {
        bool onMain;
        FileDigests::Event event;
        std::string file;
        bool operator==(const Entry&) const = default;
    };

    // Must be constructed on the test's main thread, because the id taken here is what later tells
    // the two threads apart.
    explicit Reads(fs::path base) : base_(std::move(base)), main_(std::this_thread::get_id()) {
        FileDigests::Observe(
            [this](FileDigests::Event event, const fs::path& file) { Record(event, file); });
    }
    // The observer captures `this`, so it is removed before the object goes away.
    ~Reads() { FileDigests::Observe({}); }

    // The other thread stops when it starts reading `file` until Release(), or, with
    // `untilMainWaits`, until the main thread starts waiting for that file.
    void HoldAt(const std::string& file, bool untilMainWaits) {
        // Call this before the check starts, or the file may already have been passed. One object
        // serves one hold: holding_ is never set back to false, so a second WaitUntilHeld would
        // return at once.
        std::lock_guard lock(mutex_);
        held_ = file;
        untilMainWaits_ = untilMainWaits;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        // There is no time limit, so the held file must be one that the check really reads.
        changed_.wait(lock, [this] { return holding_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        // Does no harm when nothing is held. If it comes before the other thread reaches the file,
        // that thread doesn't stop there at all.
        held_.clear();
        changed_.notify_all();
    }

    std::vector<Entry> Entries() const {
        // Returns a copy, so a caller can walk the list while the check's thread is still adding
        // to it.
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The files read, each as often as it was, in name order.
    std::vector<std::string> Read(std::optional<bool> onMain = {}) const {
        // Without `onMain` the reads of both threads count. Waiting events are left out, and a
        // file read twice appears twice, so comparing with a plain list also proves that nothing
        // was read again.
        std::vector<std::string> files;
        for (const auto& e : Entries()) {
            if (e.event == FileDigests::Event::Reading && (!onMain || e.onMain == *onMain))
                files.push_back(e.file);
        }
        // The order is by bytes: Bg/d.png comes before Bg/夜.png, and both come before main.txt.
        std::sort(files.begin(), files.end());
        return files;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    // Runs on the thread that reads or waits, so blocking here stops that thread at the very start
    // of the file.
    void Record(FileDigests::Event event, const fs::path& path) {
        const bool onMain = std::this_thread::get_id() == main_;
        std::unique_lock lock(mutex_);
        const std::string file = path.lexically_relative(base_).generic_string();
        // Recorded before any blocking, so a held read is already in the list.
        entries_.push_back({onMain, event, file});
        if (file != held_) return;
        // The main thread is now stuck until the file's digest is ready, so this is the moment to
        // let the reader go; no later call could come from the main thread.
        if (onMain && event == FileDigests::Event::Waiting && untilMainWaits_) {
            held_.clear();
            changed_.notify_all();
        } else if (!onMain && event == FileDigests::Event::Reading) {
            // Only the other thread is ever held. The main thread is the one that lets go, so
            // stopping it here would hang the test.
            holding_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so the main thread can still record events and call
            // Release.
            changed_.wait(lock, [&] { return held_ != file; });
        }
    }

    const fs::path base_;
    const std::thread::id main_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
    // Name relative to base_ of the file to stop at; empty when there is none.
    std::string held_;
    bool untilMainWaits_ = false;
    bool holding_ = false;
};

class ScenarioLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("loader-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        // The asset root is shared by the whole process, so it is kept here and put back in
        // TearDown for the tests that follow.
        previousRoot_ = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(root_ / "assets");
        MakePack(root_ / "assets/Resources/Scenario", "*shipped\n随包附带。\n", "Bg/夜.png",
                 "picture");

        runtime_ = std::make_unique<engine::Runtime>();
        player_ = engine::GameObject::Create("Engine")->AddComponent<ScenarioEngine>();
        player_->DataDirectory = root_ / "data";
        auto* loadingObject = engine::GameObject::Create("Loading");
        loading_ = loadingObject->AddComponent<LoadingView>();
        // Starts hidden, so a test that finds the view active knows that the loader showed it.
        loading_->Hide();
        loader_ = engine::GameObject::Create("Loader")->AddComponent<ScenarioLoader>();
        loader_->Engine = player_;
        loader_->Loading = loading_;
        loader_->DataDirectory = root_ / "data";
    }
    void TearDown() override {
        // Comes before the directory is removed: resetting the runtime ends the check's thread,
        // which may still be reading files under root_.
        runtime_.reset();
        engine::Resources::SetAssetRoot(previousRoot_);
        fs::remove_all(root_);
    }

    // Frames until the load has finished, letting the HTTP worker complete in between.
    void RunLoad() {
        // Waiting for the transfers before each step makes the number of frames independent of
        // network speed. The limit of 100 ends a load that never finishes.
        for (int i = 0; i < 100 && loader_->IsBusy(); ++i) {
            loader_->WaitForTransfers();
            runtime_->Step();
        }
        // A failed assertion in a helper leaves only the helper; the calling test goes on to its
        // own expectations.
        ASSERT_FALSE(loader_->IsBusy());
    }
    bool HasLabel(const char* label) const {
        return player_->program().FindLabel(label).has_value();
    }

    // Serves files of `dir` under /pack/, counting requests per name.
    int Serve(const fs::path& dir) {
        // A request is counted before it is answered, so refused and missing files count too. A
        // name equal to failName_ gets status 500, and a name not in `dir` gets 404. The port is
        // returned for building ServerUrl.
        server_.server().Get(R"(/pack/(.*))",
                             [this, dir](const httplib::Request& req, httplib::Response& res) {
                                 std::string name = req.matches[1];
                                 ++requests_[name];
                                 if (failName_ == name) {
                                     res.status = 500;
                                     return;
                                 }
                                 // The name in the request is UTF-8, as pack names such as
                                 // Bg/夜.png need.
                                 fs::path p = dir / fs::u8path(name);
                                 if (!fs::exists(p)) {
                                     res.status = 404;
                                     return;
                                 }
                                 res.set_content(ReadAll(p), "application/octet-stream");
                             });
        return server_.Start();
    }

    fs::path root_;
    fs::path previousRoot_;
    std::unique_ptr<engine::Runtime> runtime_;
    ScenarioEngine* player_ = nullptr;
    LoadingView* loading_ = nullptr;
    ScenarioLoader* loader_ = nullptr;
    net::testing::TestServer server_;
    std::map<std::string, int> requests_;
    std::string failName_;
};

TEST_F(ScenarioLoaderTest, CachedLoadTakesTheShippedPackOnALaterFrame) {
    bool failed = false;
    loader_->LoadCachedManifest([&] { failed = true; });
    // The call only begins the load: the player is marked as loading and the view shown at once,
    // while the pack arrives in a later frame.
    EXPECT_TRUE(player_->IsLoading());
    EXPECT_TRUE(loading_->IsActive());
    RunLoad();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(player_->IsLoading());
    EXPECT_FALSE(loading_->IsActive());
    EXPECT_TRUE(HasLabel("shipped"));
    ASSERT_TRUE(player_->pack());
    // Resources are looked up by bare name; the folder and the extension are found from the pack.
    EXPECT_EQ(player_->pack()->FindResource(ResourceKind::Background, "夜"),
              root_ / "assets/Resources/Scenario/Bg/夜.png");
    EXPECT_FALSE(player_->pack()->FindResource(ResourceKind::Background, "昼"));
}

TEST_F(ScenarioLoaderTest, CachedLoadPrefersAGoodDownloadAndFallsBackFromABadOne) {
    MakePack(loader_->DownloadedPackDir(), "*downloaded\n下载的。\n");
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_TRUE(HasLabel("downloaded"));

    // The added line changes the size, so the manifest check rejects this pack and the loader
    // takes the shipped one instead.
    std::ofstream(loader_->DownloadedPackDir() / "main.txt", std::ios::app) << "篡改\n";
    engine::LogCapture log;
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_TRUE(HasLabel("shipped"));
    EXPECT_TRUE(log.Contains("main.txt has"));

    // Now both packs are damaged and there is nothing left to fall back on, so the failure
    // callback runs.
    std::ofstream(root_ / "assets/Resources/Scenario/main.txt", std::ios::app) << "篡改\n";
    bool failed = false;
    loader_->LoadCachedManifest([&] { failed = true; });
    RunLoad();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Contains("[ScenarioLoader] cached load failed"));
}

// The kernel stamps files from a clock that moves in ticks of a few milliseconds, and a file
// stamped in the tick it is checked in is never trusted later (a write in that tick would leave
// its times as they were). A player's pack is older than that; this makes the test's one so, so
// that the starts below take the path that reuses digests. Returns within one tick.
void LetTheClockTickPast(const fs::path& dir) {
    // Looks at the change time rather than the modification time, since the former moves with any
    // write or rename and can't be set back by a program, as these tests do with the latter.
    timespec newest{};
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && std::tie(st.st_ctim.tv_sec, st.st_ctim.tv_nsec) >
                                                      std::tie(newest.tv_sec, newest.tv_nsec)) {
            newest = st.st_ctim;
        }
    }
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Strictly later is needed: an equal stamp means the clock is still in the tick of the
        // newest file.
        if (std::tie(now.tv_sec, now.tv_nsec) > std::tie(newest.tv_sec, newest.tv_nsec)) return;
        std::this_thread::yield();
    }
}

// A start after the first, and the first after the check run from the game's start, reuse the
// digests taken then, so what changed on disk in between must still be read again.
TEST_F(ScenarioLoaderTest, AFileChangedOnDiskAfterTheFirstCheckIsCaughtAtTheNextStart) {
    const fs::path pack = root_ / "assets/Resources/Scenario";
    const fs::path picture = pack / "Bg/夜.png";
    // Other bytes of the same size, under the modification time `like` had.
    auto damage = [](const fs::path& p, const fs::path& like) {
        // The time is read before the write and put back after it. PICTURE has the same seven
        // bytes of length as picture, so neither size nor modification time gives the change away.
        auto time = fs::last_write_time(like);
        // Opening for both reading and writing doesn't truncate, so the bytes are replaced inside
        // the same file.
        std::fstream(p, std::ios::in | std::ios::out | std::ios::binary) << "PICTURE";
        fs::last_write_time(p, time);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* why;
    };
    const Case cases[] = {
        {"rewritten in place", [&] { damage(picture, picture); },
         "Bg/夜.png does not match its SHA-256"},
        {"replaced by another file",
         [&] {
             fs::path other = pack / "other.tmp";
             fs::copy_file(picture, other);
             damage(other, picture);
             // Puts a different file under the old name, with the old size and modification time,
             // and leaves no extra file in the pack.
             fs::rename(other, picture);
         },
         "Bg/夜.png does not match its SHA-256"},
        {"removed", [&] { fs::remove(picture); }, "Bg/夜.png is missing"},
        {"the pack exchanged for a damaged copy",
         [&] {
             fs::path copy = root_ / "copy";
             fs::copy(pack, copy, fs::copy_options::recursive);
             damage(copy / "Bg/夜.png", picture);
             std::string error;
             // Exchanges the whole folder by the same function for a damaged copy of it. The
             // assertion returns from this lambda only, not from the test.
             ASSERT_TRUE(ScenarioLoader::SwapInPack(copy, pack, error)) << error;
         },
         "Bg/夜.png does not match its SHA-256"},
    };
    for (const bool background : {false, true}) {
        for (const auto& c : cases) {
            const std::string name =
                std::string(c.name) +
                (background ? " after the background check" : " after two starts");
            // Each round builds the pack again, because the one before left it damaged or
            // incomplete.
            MakePack(pack, "*shipped\n随包附带。\n", "Bg/夜.png", "picture");
            LetTheClockTickPast(pack);
            // Otherwise the check could use those digests and read nothing, and the list of reads
            // expected below would not come out.
            FileDigests::Forget();  // what writing the manifest read
            if (background) {
                Reads reads(pack);
                BackgroundPackCheck::StartFor("Scenario", root_ / "data")->Wait();
                // Makes sure the check really took the digests here, so that the start after the
                // change has something remembered to distrust.
                ASSERT_EQ(reads.Read(), (std::vector<std::string>{"Bg/夜.png", "main.txt"}))
                    << name;
            }
            // After the background check no start comes before the change. Otherwise two run, and
            // both must succeed, so that a later failure can only come from the change.
            for (int start = 0; start < (background ? 0 : 2); ++start) {
                loader_->LoadCachedManifest({});
                RunLoad();
                ASSERT_TRUE(loader_->LastProblem().empty())
                    << name << ": " << loader_->LastProblem();
            }
            c.change();
            bool failed = false;
            loader_->LoadCachedManifest([&] { failed = true; });
            RunLoad();
            EXPECT_TRUE(failed) << name;
            EXPECT_NE(loader_->LastProblem().find(c.why), std::string::npos)
                << name << ": " << loader_->LastProblem();
        }
    }
}

TEST_F(ScenarioLoaderTest, AStartAfterTheBackgroundCheckReadsNoFile) {
    const fs::path resources = root_ / "assets/Resources";
    // A translation whose pictures are the shipped pack's.
    MakePack(resources / "Translated", "*translated\n译本。\n");
    // Naming Scenario as media makes the check cover that whole pack as well, including its
    // main.txt, which is why the first case expects three reads.
    Redescribe(resources / "Translated", "Scenario");
    loader_->PackName = "Translated";
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> read;
        const char* label;
    };
    // The second case expects one read: a downloaded pack is used in place of the shipped one, and
    // the manifest MakePack writes for it names no media.
    const Case cases[] = {
        {"the shipped pack and its media",
         {},
         {"assets/Resources/Scenario/Bg/夜.png", "assets/Resources/Scenario/main.txt",
          "assets/Resources/Translated/main.txt"},
         "translated"},
        {"a downloaded pack in its place",
         [&] { MakePack(loader_->DownloadedPackDir(), "*downloaded\n下载的。\n"); },
         {"data/scenario/packs/Translated/main.txt"},
         "downloaded"},
    };
    for (const auto& c : cases) {
        // The first case has no set-up, and calling an empty std::function would throw.
        if (c.setUp) c.setUp();
        // Covers all of root_, because the second case puts its pack under data rather than
        // assets.
        LetTheClockTickPast(root_);
        FileDigests::Forget();  // what writing the manifests read
        Reads reads(root_);
        auto* check = BackgroundPackCheck::StartFor("Translated", root_ / "data");
        check->Wait();
        EXPECT_TRUE(check->finished()) << c.name;
        EXPECT_EQ(reads.Read(false), c.read) << c.name;
        // Drops the check's own reads, so what is listed after the load belongs to the load.
        reads.Clear();

        loader_->LoadCachedManifest({});
        RunLoad();
        EXPECT_EQ(loader_->LastProblem(), "") << c.name;
        EXPECT_TRUE(HasLabel(c.label)) << c.name;
        // Requires no waiting events either: the digests were ready and were taken as they were.
        EXPECT_EQ(reads.Entries(), std::vector<Reads::Entry>{}) << c.name;
    }
}

TEST_F(ScenarioLoaderTest,
       AStartDuringTheBackgroundCheckWaitsForTheFileBeingReadAndReadsNothingTwice) {
    const fs::path pack = root_ / "assets/Resources/Scenario";
    for (const char* name : {"Bg/a.png", "Bg/b.png", "Bg/c.png", "Bg/d.png"}) {
        // name[3] is the letter in the file name, so each file is 307200 bytes of its own letter
        // and no two share a digest.
        std::ofstream(pack / name, std::ios::binary) << std::string(300 * 1024, name[3]);
    }
    Redescribe(pack);
    LetTheClockTickPast(pack);
    FileDigests::Forget();  // what writing the manifests read
    Reads reads(pack);
    // Set before the check starts, so that its thread is sure to stop in b.png with a.png already
    // done.
    reads.HoldAt("Bg/b.png", /*untilMainWaits=*/true);
    auto* check = BackgroundPackCheck::StartFor("Scenario", root_ / "data");
    // From here a.png is remembered and b.png is in progress, which are the two situations the
    // start has to meet.
    reads.WaitUntilHeld();

    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_EQ(loader_->LastProblem(), "");
    EXPECT_TRUE(HasLabel("shipped"));
    reads.Release();  // a start that read the held file itself left it holding
    check->Wait();

    const std::vector<std::string> all = {"Bg/a.png", "Bg/b.png",  "Bg/c.png",
                                          "Bg/d.png", "Bg/夜.png", "main.txt"};
    // Each file appears exactly once over both threads. Which thread takes c.png and those after
    // it depends on timing, so only the total is checked for them.
    EXPECT_EQ(reads.Read(), all);
    const auto onMain = reads.Read(true);
    // The main thread reads neither the finished file nor the one in progress; for the latter it
    // waits exactly once, as the count below shows.
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), "Bg/a.png"), 0);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), "Bg/b.png"), 0);
    const auto entries = reads.Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(),
                         Reads::Entry{true, FileDigests::Event::Waiting, "Bg/b.png"}),
              1);

    // What the two threads took is what a later start trusts: it reads nothing.
    reads.Clear();
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_EQ(loader_->LastProblem(), "");
    EXPECT_EQ(reads.Entries(), std::vector<Reads::Entry>{});
}

TEST_F(ScenarioLoaderTest, ADamagedFileFoundByTheBackgroundCheckFailsTheStartAsItWouldHaveItself) {
    const fs::path pack = root_ / "assets/Resources/Scenario";
    // Written after the fixture made the manifest. The size stays the same, so only the digest can
    // show the damage.
    std::fstream(pack / "Bg/夜.png", std::ios::in | std::ios::out | std::ios::binary) << "PICTURE";
    LetTheClockTickPast(pack);
    FileDigests::Forget();  // what writing the manifests read
    Reads reads(pack);
    BackgroundPackCheck::StartFor("Scenario", root_ / "data")->Wait();
    // A bad digest doesn't stop the check: it still goes on to main.txt.
    ASSERT_EQ(reads.Read(false), (std::vector<std::string>{"Bg/夜.png", "main.txt"}));
    reads.Clear();

    engine::LogCapture log;
    bool failed = false;
    loader_->LoadCachedManifest([&] { failed = true; });
    RunLoad();
    EXPECT_TRUE(failed);
    // The text is the one a start gives after reading the file itself, so a player or a log can't
    // tell which thread found the damage.
    EXPECT_EQ(loader_->LastProblem(),
              "cached load failed: Bg/夜.png does not match its SHA-256 in the manifest");
    EXPECT_TRUE(
        log.Contains("[ScenarioLoader] cached load failed: Bg/夜.png does not match its SHA-256 in "
                     "the manifest"));
    EXPECT_FALSE(player_->pack());
    // The background's digest decided it.
    EXPECT_EQ(reads.Read(), std::vector<std::string>{});
}

TEST_F(ScenarioLoaderTest, QuittingDuringTheBackgroundCheckStopsItInTheFileItReads) {
    const fs::path pack = root_ / "assets/Resources/Scenario";
    const std::string track(1024 * 1024, 'm');
    fs::create_directories(pack / "Bgm");
    std::ofstream(pack / "Bgm/big.ogg", std::ios::binary) << track;
    // The new track must be listed, or the check would not read it.
    Redescribe(pack);
    LetTheClockTickPast(pack);
    FileDigests::Forget();  // what writing the manifests read
    Reads reads(pack);
    // Here the start doesn't take part, so only Release below lets the thread go.
    reads.HoldAt("Bgm/big.ogg", /*untilMainWaits=*/false);
    BackgroundPackCheck::StartFor("Scenario", root_ / "data");
    reads.WaitUntilHeld();

    // The order matters: the quit is asked for and handled while the thread stands at the start of
    // the track, so on release it finds the request inside that file.
    engine::Application::Quit();
    runtime_->Step();
    reads.Release();
    runtime_.reset();  // as the game's end does; the check's thread has ended when this returns

    // main.txt would be next, and its absence shows that the check ended without starting another
    // file.
    EXPECT_EQ(reads.Read(false), (std::vector<std::string>{"Bg/夜.png", "Bgm/big.ogg"}));
    // Nothing of the file it was reading is remembered.
    reads.Clear();
    // Asks on the main thread for the digest of the interrupted file. It must be read in full
    // again, since a digest kept from the partial read would be wrong.
    auto digest = FileDigests::Of(pack / "Bgm/big.ogg");
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->sha256, Sha256::Hex(track));
    EXPECT_EQ(reads.Read(true), std::vector<std::string>{"Bgm/big.ogg"});
}

TEST_F(ScenarioLoaderTest, WithoutAServerTheDownloadFailsAtOnce) {
    engine::LogCapture log;
    bool failed = false;
    loader_->LoadDownload([&] { failed = true; });
    // The callback has run before LoadDownload returns, so no frame is needed here, unlike in the
    // other failures.
    EXPECT_TRUE(failed);
    EXPECT_TRUE(
        log.Contains("[ScenarioLoader] no scenario server is configured; the download load fails"));
    EXPECT_TRUE(player_->IsLoading());  // still nothing loaded
    EXPECT_FALSE(loader_->IsBusy());
}

TEST_F(ScenarioLoaderTest, DownloadFetchesOnlyWhatIsNewAndInstallsTheVerifiedPack) {
    fs::path remote = root_ / "remote";
    MakePack(remote, "*remote\n新章节。\n", "Bg/夜.png",
             "picture");  // the picture equals the shipped one
    int port = Serve(remote);
    // This address ends in a slash while other tests leave it out; both forms must work.
    loader_->ServerUrl = "http://127.0.0.1:" + std::to_string(port) + "/pack/";
    bool failed = false;
    loader_->LoadDownload([&] { failed = true; });
    RunLoad();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(HasLabel("remote"));
    EXPECT_EQ(requests_["manifest.json"], 1);
    EXPECT_EQ(requests_["main.txt"], 1);
    EXPECT_EQ(requests_.count("Bg/夜.png"), 0u);  // held locally with the same digest
    EXPECT_EQ(ReadAll(loader_->DownloadedPackDir() / "main.txt"), "*remote\n新章节。\n");
    // The pack is put together in a .partial folder beside its final place, and nothing of that
    // may remain after the install.
    EXPECT_FALSE(fs::exists(loader_->DownloadedPackDir().string() + ".partial"));

    // The next start reads the download from the cache.
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_TRUE(HasLabel("remote"));
}

TEST_F(ScenarioLoaderTest, ADownloadThatFailsHalfWayLeavesThePreviousPackAlone) {
    MakePack(loader_->DownloadedPackDir(), "*previous\n旧的。\n");
    std::string before = ReadAll(loader_->DownloadedPackDir() / "main.txt");
    fs::path remote = root_ / "remote";
    MakePack(remote, "*remote\n新章节。\n", "Se/新.wav", "sound");
    int port = Serve(remote);
    // The four cases below share this server and folder, and each builds on the damage the earlier
    // ones left.
    loader_->ServerUrl = "http://127.0.0.1:" + std::to_string(port) + "/pack";

    struct Case {
        std::function<void()> damage;
        const char* log;
    };
    const Case cases[] = {
        {[&] { failName_ = "Se/新.wav"; }, "download of Se/新.wav failed: status 500"},
        {[&] {
             failName_.clear();
             // Both words have five bytes, so a size check alone would accept the file; only the
             // digest tells them apart.
             std::ofstream(remote / "Se/新.wav", std::ios::binary) << "noise";
         },  // same size, other bytes
         "downloaded Se/新.wav does not match the manifest"},
        {[&] {
             // Size and digest have a valid form, so that the absolute path is what gets the
             // manifest refused.
             std::ofstream(remote / "manifest.json")
                 << R"({"format":1,"files":[{"name":"/etc/passwd","size":1,"sha256":")"
                 << std::string(64, '0') << "\"}]}";
         },
         "manifest names a file outside the pack"},
        {[&] { std::ofstream(remote / "manifest.json") << "{"; }, "manifest does not read"},
    };
    for (const auto& c : cases) {
        c.damage();
        engine::LogCapture log;
        bool failed = false;
        loader_->LoadDownload([&] { failed = true; });
        RunLoad();
        EXPECT_TRUE(failed) << c.log;
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        // After each failure the installed script is byte for byte what it was and the half-built
        // folder is gone.
        EXPECT_EQ(ReadAll(loader_->DownloadedPackDir() / "main.txt"), before);
        EXPECT_FALSE(fs::exists(loader_->DownloadedPackDir().string() + ".partial")) << c.log;
        // A failed download doesn't fall back to the pack still installed; the player goes on
        // waiting for a load.
        EXPECT_TRUE(player_->IsLoading());
    }
}

TEST_F(ScenarioLoaderTest, AnInstallOverAnOlderPackKeepsTheServersManifestBytes) {
    MakePack(loader_->DownloadedPackDir(), "*previous\n旧的。\n");
    fs::path remote = root_ / "remote";
    MakePack(remote, "*remote\n新章节。\n");
    // The server's manifest in one compact line: installing must not re-indent it.
    const std::string compact = PackManifest::Describe(remote, "main.txt").ToJson();
    std::string oneLine;
    for (char c : compact) {
        // Dropping spaces and newlines can't change the meaning here, since no name or value in
        // this manifest contains one.
        if (c != '\n' && c != ' ') oneLine.push_back(c);
    }
    std::ofstream(remote / PackManifest::kFileName, std::ios::binary) << oneLine;
    int port = Serve(remote);
    loader_->ServerUrl = "http://127.0.0.1:" + std::to_string(port) + "/pack";
    bool failed = false;
    loader_->LoadDownload([&] { failed = true; });
    RunLoad();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(HasLabel("remote"));
    // Compares raw bytes: a manifest parsed and written out again would get its indentation back
    // and fail.
    EXPECT_EQ(ReadAll(loader_->DownloadedPackDir() / PackManifest::kFileName), oneLine);
    // Installing over an existing pack moves the old one aside to .old, so both helper folders
    // have to be gone.
    for (const char* litter : {".old", ".partial"}) {
        EXPECT_FALSE(fs::exists(loader_->DownloadedPackDir().string() + litter)) << litter;
    }
}

TEST_F(ScenarioLoaderTest, ASwapCutShortByACrashIsRepairedAtTheNextStart) {
    const fs::path dest = loader_->DownloadedPackDir();
    struct Case {
        const char* name;
        bool hasDest;  // the new pack already in place when the process died
        const char* label;
    };
    // A swap moves the old pack to .old, moves the new one into place, then removes .old. If it
    // stopped after the first step, .old is the pack to bring back; if it stopped after the
    // second, the new pack stays and .old goes. The .partial folder is thrown away in both cases.
    const Case cases[] = {
        {"between the two renames", false, "previous"},
        {"before the old pack was removed", true, "newer"},
    };
    for (const auto& c : cases) {
        // The first case leaves a repaired pack here, which would hide the state the next one sets
        // up.
        fs::remove_all(dest);
        MakePack(dest.string() + ".old", "*previous\n旧的。\n");
        MakePack(dest.string() + ".partial", "*half\n半个。\n");
        if (c.hasDest) MakePack(dest, "*newer\n新的。\n");
        loader_->LoadCachedManifest({});
        RunLoad();
        EXPECT_TRUE(HasLabel(c.label)) << c.name;
        EXPECT_TRUE(fs::exists(dest / PackManifest::kFileName)) << c.name;
        EXPECT_FALSE(fs::exists(dest.string() + ".old")) << c.name;
        EXPECT_FALSE(fs::exists(dest.string() + ".partial")) << c.name;
    }
}

TEST(PackManifestTest, NumbersOutOfRangeAreRefusedNotCast) {
    const std::string sha(64, 'a');
    // Everything but the size is valid, so the size decides. The last check of the test passes 12
    // through the same text to prove that.
    auto file = [&](const std::string& size) {
        return R"({"format":1,"files":[{"name":"a.txt","size":)" + size + R"(,"sha256":")" + sha +
               R"("}]})";
    };
    // 4294967297 is 2^32 + 1, which cut down to 32 bits would be 1 and pass as the right format.
    // Likewise -1 cast to an unsigned 64-bit size would become 18446744073709551615, the value the
    // last case gives directly: it fits the type but is over the limit.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"format":4294967297,"files":[]})", "manifest format is not 1"},
        {R"({"format":1.0e300,"files":[]})", "manifest format is not 1"},
        {R"({"format":"1","files":[]})", "manifest format is not 1"},
        {file("-1"), "manifest has a bad size for a.txt"},
        {file("1e300"), "manifest has a bad size for a.txt"},
        {file("18446744073709551615"), "a.txt is larger than a pack file may be"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        EXPECT_FALSE(PackManifest::Parse(text, error)) << text;
        EXPECT_EQ(error, why) << text;
    }
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(file("12"), error)) << error;
}

TEST(PackManifestTest, LookUpsFindWhatIsListedAndTheListedOrderIsKept) {
    const std::string sha(64, 'a');
    std::string text = R"({"format":1,"entry":"b.txt","files":[)";
    const char* names[] = {"z.txt", "Bg/书房.png", "b.txt", "Bg/书房.jpg"};  // not in sorted order
    for (const char* n : names) {
        // Compares pointers, which is enough to tell the first name and leave out its comma.
        text += std::string(n == names[0] ? "" : ",") + R"({"name":")" + n +
                R"(","size":1,"sha256":")" + sha + "\"}";
    }
    text += "]}";
    std::string why;
    auto parsed = PackManifest::Parse(text, why);
    ASSERT_TRUE(parsed) << why;
    // A copy outlives the manifest it was taken from and answers from its own files.
    PackManifest copy = *parsed;
    parsed.reset();
    ASSERT_EQ(copy.files().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.files()[i].name, names[i]);
        // The pointer must lead into the copy's own list, so a lookup table that still pointed
        // into the original would fail here.
        EXPECT_EQ(copy.Find(names[i]), &copy.files()[i]) << names[i];
    }
    // Names match exactly: a missing extension, other letter case, an empty name or a trailing
    // space finds nothing.
    for (const char* absent : {"Bg/书房", "bg/书房.png", "", "b.txt "})
        EXPECT_EQ(copy.Find(absent), nullptr) << absent;
    // Only the .txt files, in listed order rather than sorted, so z.txt comes before b.txt.
    EXPECT_EQ(copy.Scripts(), (std::vector<std::string>{"z.txt", "b.txt"}));
    // Writing and reading again must give the same entries in the same order.
    auto again = PackManifest::Parse(copy.ToJson(), why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->files(), copy.files());

    std::string twice = text;
    // Two characters from the end is just before the closing "]}", so the second b.txt lands
    // inside the file list and the text is still valid JSON.
    twice.insert(twice.size() - 2, R"(,{"name":"b.txt","size":1,"sha256":")" + sha + "\"}");
    EXPECT_FALSE(PackManifest::Parse(twice, why));
    EXPECT_EQ(why, "manifest lists b.txt twice");
}

TEST_F(ScenarioLoaderTest, PlainHttpToAnotherHostIsRefused) {
    engine::LogCapture log;
    loader_->ServerUrl = "http://scenario.example.com/pack";
    bool failed = false;
    loader_->LoadDownload([&] { failed = true; });
    RunLoad();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Contains("plain http is only allowed to the loopback address"));
}

}  // namespace
}  // namespace scenario
