/*
 * Feeds settings texts to the config loader and checks the record that comes back together with
 * the log line. Bad text never throws: it gives an empty record and a failure line, so callers can
 * tell it from a valid but empty object only by the log.
 */
#include "framework/QTapdbConfig.h"

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"

using com::quennel::lumora::QConfigFile;
using com::quennel::lumora::QTapdbConfig;

TEST(QTapdbConfigTest, LoadReadsTheRecordOrSaysItFailed) {
    struct Case {
        const char* name;
        std::string json;
        bool ok;
        QConfigFile expected;
    };
    // Absent, null and unknown members are tolerated, but a member of the wrong type fails the
    // whole load. In the byte-order mark case the hex escape ends at the brace, which is not a hex
    // digit.
    const Case cases[] = {
        {"full", R"({"TapDB_Tracker_AppID":"app","TapDB_Tracker_ChannelID":"norvel8","GameVersion_ID":"1.0"})",
         true, {"app", "norvel8", "1.0"}},
        {"empty object", "{}", true, {}},
        {"null member", R"({"TapDB_Tracker_ChannelID":null,"TapDB_Tracker_AppID":"app"})", true, {"app", {}, {}}},
        {"unknown member", R"({"Other":1,"TapDB_Tracker_ChannelID":"c"})", true, {{}, "c", {}}},
        {"byte-order mark", "\xEF\xBB\xBF{\"TapDB_Tracker_ChannelID\":\"c\"}", true, {{}, "c", {}}},
        {"empty text", "", false, {}},
        {"no braces", "TapDB_Tracker_ChannelID=norvel8", false, {}},
        {"only an opening brace", "{\"TapDB_Tracker_ChannelID\":\"c\"", false, {}},
        {"braces but no JSON", "{ not json }", false, {}},
        {"not an object", "[{}]", false, {}},
        {"member of another type", R"({"TapDB_Tracker_ChannelID":8})", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        QConfigFile got;
        ASSERT_NO_THROW(got = QTapdbConfig::Load(c.json));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(log.Contains("Load QConfigFile... ok"), c.ok);
        // Both lines are checked in each case, so a load that logs both, or neither, fails too.
        EXPECT_EQ(log.Contains("Load QConfigFile... failed"), !c.ok);
    }
}

TEST(QTapdbConfigTest, ReadConfigReplacesTheRecord) {
    QTapdbConfig config;
    config.ReadConfig(R"({"TapDB_Tracker_ChannelID":"first"})");
    EXPECT_EQ(config.Config.TapDB_Tracker_ChannelID, "first");
    config.ReadConfig("broken");
    // A failed read empties the record; the earlier value first does not survive it.
    EXPECT_EQ(config.Config, QConfigFile{});
}
