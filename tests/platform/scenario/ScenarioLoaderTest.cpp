#include "platform/scenario/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#include <sys/stat.h>
#include <time.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/net/TestServer.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/ScenarioEngine.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A pack folder with one script, its manifest written for it.
void MakePack(const fs::path& dir, const std::string& script, const std::string& extraName = {},
              const std::string& extra = {}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "main.txt", std::ios::binary) << script;
    if (!extraName.empty()) {
        fs::create_directories((dir / extraName).parent_path());
        std::ofstream(dir / extraName, std::ios::binary) << extra;
    }
    std::ofstream(dir / PackManifest::kFileName, std::ios::binary) << PackManifest::Describe(dir, "main.txt").ToJson();
}

class ScenarioLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("loader-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        previousRoot_ = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(root_ / "assets");
        MakePack(root_ / "assets/Resources/Scenario", "*shipped\n随包附带。\n", "Bg/夜.png", "picture");

        runtime_ = std::make_unique<engine::Runtime>();
        player_ = engine::GameObject::Create("Engine")->AddComponent<ScenarioEngine>();
        player_->DataDirectory = root_ / "data";
        auto* loadingObject = engine::GameObject::Create("Loading");
        loading_ = loadingObject->AddComponent<LoadingView>();
        loading_->Hide();
        loader_ = engine::GameObject::Create("Loader")->AddComponent<ScenarioLoader>();
        loader_->Engine = player_;
        loader_->Loading = loading_;
        loader_->DataDirectory = root_ / "data";
    }
    void TearDown() override {
        runtime_.reset();
        engine::Resources::SetAssetRoot(previousRoot_);
        fs::remove_all(root_);
    }

    // Frames until the load has finished, letting the HTTP worker complete in between.
    void RunLoad() {
        for (int i = 0; i < 100 && loader_->IsBusy(); ++i) {
            loader_->WaitForTransfers();
            runtime_->Step();
        }
        ASSERT_FALSE(loader_->IsBusy());
    }
    bool HasLabel(const char* label) const { return player_->program().FindLabel(label).has_value(); }

    // Serves files of `dir` under /pack/, counting requests per name.
    int Serve(const fs::path& dir) {
        server_.server().Get(R"(/pack/(.*))", [this, dir](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1];
            ++requests_[name];
            if (failName_ == name) {
                res.status = 500;
                return;
            }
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
    EXPECT_TRUE(player_->IsLoading());
    EXPECT_TRUE(loading_->IsActive());
    RunLoad();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(player_->IsLoading());
    EXPECT_FALSE(loading_->IsActive());
    EXPECT_TRUE(HasLabel("shipped"));
    ASSERT_TRUE(player_->pack());
    EXPECT_EQ(player_->pack()->FindResource(ResourceKind::Background, "夜"),
              root_ / "assets/Resources/Scenario/Bg/夜.png");
    EXPECT_FALSE(player_->pack()->FindResource(ResourceKind::Background, "昼"));
}

TEST_F(ScenarioLoaderTest, CachedLoadPrefersAGoodDownloadAndFallsBackFromABadOne) {
    MakePack(loader_->DownloadedPackDir(), "*downloaded\n下载的。\n");
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_TRUE(HasLabel("downloaded"));

    std::ofstream(loader_->DownloadedPackDir() / "main.txt", std::ios::app) << "篡改\n";
    engine::LogCapture log;
    loader_->LoadCachedManifest({});
    RunLoad();
    EXPECT_TRUE(HasLabel("shipped"));
    EXPECT_TRUE(log.Contains("main.txt has"));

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
        if (std::tie(now.tv_sec, now.tv_nsec) > std::tie(newest.tv_sec, newest.tv_nsec)) return;
        std::this_thread::yield();
    }
}

// A start after the first reuses the digests it took, so what changed on disk in between must
// still be read again.
TEST_F(ScenarioLoaderTest, AFileChangedOnDiskAfterTheFirstCheckIsCaughtAtTheNextStart) {
    const fs::path pack = root_ / "assets/Resources/Scenario";
    const fs::path picture = pack / "Bg/夜.png";
    // Other bytes of the same size, under the modification time `like` had.
    auto damage = [](const fs::path& p, const fs::path& like) {
        auto time = fs::last_write_time(like);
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
             ASSERT_TRUE(ScenarioLoader::SwapInPack(copy, pack, error)) << error;
         },
         "Bg/夜.png does not match its SHA-256"},
    };
    for (const auto& c : cases) {
        MakePack(pack, "*shipped\n随包附带。\n", "Bg/夜.png", "picture");
        LetTheClockTickPast(pack);
        for (int start = 0; start < 2; ++start) {
            loader_->LoadCachedManifest({});
            RunLoad();
            ASSERT_TRUE(loader_->LastProblem().empty()) << c.name << ": " << loader_->LastProblem();
        }
        c.change();
        bool failed = false;
        loader_->LoadCachedManifest([&] { failed = true; });
        RunLoad();
        EXPECT_TRUE(failed) << c.name;
        EXPECT_NE(loader_->LastProblem().find(c.why), std::string::npos)
            << c.name << ": " << loader_->LastProblem();
    }
}

TEST_F(ScenarioLoaderTest, WithoutAServerTheDownloadFailsAtOnce) {
    engine::LogCapture log;
    bool failed = false;
    loader_->LoadDownload([&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Contains("[ScenarioLoader] no scenario server is configured; the download load fails"));
    EXPECT_TRUE(player_->IsLoading());  // still nothing loaded
    EXPECT_FALSE(loader_->IsBusy());
}

TEST_F(ScenarioLoaderTest, DownloadFetchesOnlyWhatIsNewAndInstallsTheVerifiedPack) {
    fs::path remote = root_ / "remote";
    MakePack(remote, "*remote\n新章节。\n", "Bg/夜.png", "picture");  // the picture equals the shipped one
    int port = Serve(remote);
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
    loader_->ServerUrl = "http://127.0.0.1:" + std::to_string(port) + "/pack";

    struct Case {
        std::function<void()> damage;
        const char* log;
    };
    const Case cases[] = {
        {[&] { failName_ = "Se/新.wav"; }, "download of Se/新.wav failed: status 500"},
        {[&] { failName_.clear(); std::ofstream(remote / "Se/新.wav", std::ios::binary) << "noise"; },  // same size, other bytes
         "downloaded Se/新.wav does not match the manifest"},
        {[&] { std::ofstream(remote / "manifest.json") << R"({"format":1,"files":[{"name":"/etc/passwd","size":1,"sha256":")" << std::string(64, '0') << "\"}]}"; },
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
        EXPECT_EQ(ReadAll(loader_->DownloadedPackDir() / "main.txt"), before);
        EXPECT_FALSE(fs::exists(loader_->DownloadedPackDir().string() + ".partial")) << c.log;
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
    EXPECT_EQ(ReadAll(loader_->DownloadedPackDir() / PackManifest::kFileName), oneLine);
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
    const Case cases[] = {
        {"between the two renames", false, "previous"},
        {"before the old pack was removed", true, "newer"},
    };
    for (const auto& c : cases) {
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
    auto file = [&](const std::string& size) {
        return R"({"format":1,"files":[{"name":"a.txt","size":)" + size + R"(,"sha256":")" + sha + R"("}]})";
    };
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
        EXPECT_EQ(copy.Find(names[i]), &copy.files()[i]) << names[i];
    }
    for (const char* absent : {"Bg/书房", "bg/书房.png", "", "b.txt "})
        EXPECT_EQ(copy.Find(absent), nullptr) << absent;
    EXPECT_EQ(copy.Scripts(), (std::vector<std::string>{"z.txt", "b.txt"}));
    auto again = PackManifest::Parse(copy.ToJson(), why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->files(), copy.files());

    std::string twice = text;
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
