/*
 * Tests the analytics calls at two levels: the client that writes JSON lines to a file, and the
 * static facade that forwards to an installed client or else to a file under the current data
 * directory. The facade's client and the data path are process-wide state, so the fixture saves
 * both, starts each test with no client installed, and puts them back afterwards.
 */
#include "platform/tapdb/TapDB.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/tapdb/FakeTapDBClient.h"
#include "platform/tapdb/JsonLinesTapDBClient.h"
#include "support/JsonLines.h"

using namespace tapdb;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const auto ReadLines = testsupport::ReadJsonLines;

class TapDBTest : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the unique
        // name.
        char pattern[] = "/tmp/velmira-tapdb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previousData = engine::Application::persistentDataPath();
        // SetClient hands back the client it replaces. With null installed, the facade falls back
        // to its file client, which the directory tests below rely on.
        previousClient = TapDB::SetClient(nullptr);
    }
    void TearDown() override {
        TapDB::SetClient(previousClient);
        engine::Application::persistentDataPath(previousData);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path previousData;
    std::shared_ptr<TapDBClient> previousClient;
};

// Drives every call once, with the values the tracker uses.
void EveryCall(TapDBClient& client) {
    client.Start("app-1", std::nullopt, "1.0.3", true);
    client.SetUser("android0123abcd", UserType::Registered, Sex::Unknown, 0, "android0123abcd");
    client.SetServer("norvel8");
    client.TrackEvent("Ad_Analytics", {{"ad_video_show_success", 1}});
    client.End();
}

}  // namespace

TEST_F(TapDBTest, FileClientAppendsOneJsonLinePerCall) {
    fs::path file = root / "analytics" / "tapdb.jsonl";  // the folder is not there yet
    JsonLinesTapDBClient client(file);
    EveryCall(client);
    client.End();  // a second session appends, it does not start the file again

    auto lines = ReadLines(file);
    // Five calls from EveryCall plus the extra End.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["call"], "start");
    EXPECT_EQ(lines[0]["appId"], "app-1");
    EXPECT_TRUE(lines[0]["channel"].is_null()) << "an absent channel stays absent";
    EXPECT_EQ(lines[0]["gameVersion"], "1.0.3");
    EXPECT_EQ(lines[0]["requestPermission"], true);
    // The time differs from run to run, so it is copied from the line itself; comparing whole
    // objects still catches a missing, extra or changed key. Enums are written as numbers, here 1
    // and 0.
    EXPECT_EQ(lines[1], (json{{"call", "user"}, {"userId", "android0123abcd"}, {"userType", 1}, {"sex", 0},
                              {"age", 0}, {"userName", "android0123abcd"}, {"time", lines[1]["time"]}}));
    EXPECT_EQ(lines[2]["server"], "norvel8");
    EXPECT_EQ(lines[3]["event"], "Ad_Analytics");
    EXPECT_EQ(lines[3]["properties"], (json{{"ad_video_show_success", 1}}));
    EXPECT_EQ(lines[4]["call"], "end");
    EXPECT_EQ(lines[5]["call"], "end");
    for (const auto& line : lines) EXPECT_TRUE(line["time"].is_number_integer());
}

TEST_F(TapDBTest, AnUnwritableFileIsLoggedOnceAndNothingThrows) {
    // A directory at this path makes opening it for writing fail, whatever the permissions of the
    // user running the test.
    fs::create_directories(root / "analytics" / "tapdb.jsonl");  // a folder where the file should be
    JsonLinesTapDBClient client(root / "analytics" / "tapdb.jsonl");
    engine::LogCapture log;
    EXPECT_NO_THROW(EveryCall(client));
    // Five calls fail but one error is logged, so a broken disk doesn't flood the log.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(TapDBTest, FacadeWritesUnderTheCurrentDataDirectory) {
    engine::Application::persistentDataPath(root / "first");
    TapDB::SetServer("a");
    // The path changes with no call to SetClient in between: the facade has to notice it by
    // itself, and each file must hold just the call made while its directory was current.
    engine::Application::persistentDataPath(root / "second");
    TapDB::SetServer("b");

    auto first = ReadLines(root / "first" / "analytics" / TapDB::kFileName);
    auto second = ReadLines(root / "second" / "analytics" / TapDB::kFileName);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]["server"], "a");
    EXPECT_EQ(second[0]["server"], "b");
}

TEST_F(TapDBTest, FacadeWithoutDataDirectoryWarnsAndGoesOn) {
    // An empty path leaves nowhere to write, so there is no client, and the calls below must do
    // nothing instead of using a null pointer.
    engine::Application::persistentDataPath({});
    EXPECT_EQ(TapDB::Client(), nullptr);
    EXPECT_NO_THROW(TapDB::TrackEvent("Ad_Analytics", {{"ad_request_success", 1}}));
    EXPECT_NO_THROW(TapDB::End());
}

TEST_F(TapDBTest, FacadeCallsTheInstalledClient) {
    // A usable directory is set on purpose: without one no file could appear, and the last check
    // would pass even if the facade ignored the installed client.
    engine::Application::persistentDataPath(root);
    auto fake = std::make_shared<FakeTapDBClient>();
    TapDB::SetClient(fake);
    TapDB::Start(std::nullopt, "norvel8", "1.0", true);
    TapDB::SetUser("u", UserType::Registered, Sex::Unknown, 0, "u");
    TapDB::SetServer("norvel8");
    TapDB::TrackEvent("Ad_Analytics", {{"ad_inst_show_success", 1}});
    TapDB::End();

    std::vector<std::string> calls;
    for (const auto& r : fake->records()) calls.push_back(r["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "user", "server", "event", "end"}));
    // An absent app id is recorded as an explicit null, not as an empty string; at(0) throws if no
    // start was recorded.
    EXPECT_TRUE(fake->RecordsOf("start").at(0)["appId"].is_null());
    EXPECT_FALSE(fs::exists(root / "analytics")) << "an installed client replaces the file";
}
