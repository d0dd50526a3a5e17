/*
 * Checks how FrameworkUtils turns records into JSON and back, and how it hands out a player's id.
 * The JSON tests need no setup and use a small record of their own. The id tests run inside an
 * engine Runtime on a temporary folder, because the id is kept in the player preferences and its
 * prefix depends on the platform, both of which are process-wide state. The fixture therefore puts
 * platform and data path back after each test.
 */
#include "framework/FrameworkUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"

using com::quennel::lumora::FrameworkUtils;
namespace fs = std::filesystem;

namespace {

struct Record {
    std::string Name;
    int Count = 0;
    bool operator==(const Record&) const = default;
};
// Has to stand in the namespace of Record, where the JSON library looks up the conversions.
// Reading throws if a field is missing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, Name, Count)

const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

TEST(FrameworkUtilsJsonTest, SerializeWritesTheRecordPlainOrIndented) {
    Record r{"中文", 3};
    EXPECT_EQ(FrameworkUtils::JsonSerialize(r, false), R"({"Count":3,"Name":"中文"})");
    EXPECT_EQ(FrameworkUtils::JsonSerialize(r, true), "{\n  \"Count\": 3,\n  \"Name\": \"中文\"\n}");
    EXPECT_EQ(FrameworkUtils::JsonDeserialize<Record>(FrameworkUtils::JsonSerialize(r, true)), r);
}

TEST(FrameworkUtilsJsonTest, ByteOrderMarksAtEitherEndAreIgnored) {
    const std::string json = R"({"Name":"a)" + kBom + R"(b","Count":1})";
    const Record expected{"a" + kBom + "b", 1};  // a mark inside a value is data
    // The last text has two marks in front, so trimming must go on until none is left.
    for (const std::string& text : {json, kBom + json, json + kBom, kBom + kBom + json + kBom}) {
        auto got = FrameworkUtils::JsonDeserialize<Record>(text);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, expected);
    }
}

TEST(FrameworkUtilsJsonTest, NullGivesNothingAndBrokenTextThrows) {
    EXPECT_FALSE(FrameworkUtils::JsonDeserialize<Record>("null").has_value());
    EXPECT_FALSE(FrameworkUtils::JsonDeserialize<Record>(kBom + "null").has_value());
    // Empty and cut-off text, a number where a string belongs, an array instead of an object, and
    // text after the object: parse errors and type errors share the base class expected below.
    for (const char* text : {"", "{", R"({"Name":1,"Count":1})", "[1]", R"({"Name":"x"} trailing)"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(FrameworkUtils::JsonDeserialize<Record>(text), nlohmann::json::exception);
    }
    EXPECT_EQ(FrameworkUtils::TrimByteOrderMarks(kBom), "");
}

namespace {

class GetRandomUserIdTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmira-fwutils-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable array and root
        // is set only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previousData = engine::Application::persistentDataPath();
        previousPlatform = engine::Application::platform();
        engine::RuntimeOptions options;
        options.dataDir = root;
        runtime = std::make_unique<engine::Runtime>(options);
    }
    void TearDown() override {
        // The Runtime goes first, so that whatever its destruction still does happens while the
        // folder and the test's settings are in place.
        runtime.reset();
        engine::Application::platform(previousPlatform);
        engine::Application::persistentDataPath(previousData);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path previousData;
    engine::RuntimePlatform previousPlatform{};
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace

TEST_F(GetRandomUserIdTest, AFreshIdCarriesThePlatformPrefixAndIsSavedAtOnce) {
    struct Case {
        engine::RuntimePlatform platform;
        std::string prefix;
    };
    const Case cases[] = {{engine::RuntimePlatform::Android, "android"},
                          {engine::RuntimePlatform::IPhonePlayer, "ios"},
                          {engine::RuntimePlatform::LinuxPlayer, "player"},
                          {engine::RuntimePlatform::WindowsEditor, "player"}};
    // Holds the ids without their prefix, so a repeat would be seen even between two platforms.
    std::set<std::string> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Without this the second case would get the stored id of the first, with the wrong
        // prefix.
        engine::PlayerPrefs::DeleteAll();
        engine::Application::platform(c.platform);
        std::string id = FrameworkUtils::GetRandomUserId();
        ASSERT_EQ(id.rfind(c.prefix, 0), 0u) << id;
        std::string hex = id.substr(c.prefix.size());
        EXPECT_EQ(hex.size(), 32u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        // In the usual 8-4-4-4-12 grouping the version digit opens the third group, at index 8 + 4
        // = 12 once the dashes are gone.
        EXPECT_EQ(hex[12], '4') << "version-4 UUID";
        EXPECT_EQ(engine::PlayerPrefs::GetString("player-uuid"), id);
        EXPECT_FALSE(engine::PlayerPrefs::IsDirty()) << "saved at once";
        EXPECT_TRUE(seen.insert(hex).second) << "ids repeat";
    }
}

TEST_F(GetRandomUserIdTest, ASecondCallReturnsTheStoredIdWithoutWriting) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    std::string first = FrameworkUtils::GetRandomUserId();
    // With the file gone, any write by the second call would bring it back and be noticed.
    fs::remove(engine::PlayerPrefs::FilePath());

    engine::LogCapture log;
    EXPECT_EQ(FrameworkUtils::GetRandomUserId(), first);
    EXPECT_FALSE(fs::exists(engine::PlayerPrefs::FilePath())) << "nothing is written for a stored id";
    // The second call logs exactly one line, the id itself.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{first}));
}
