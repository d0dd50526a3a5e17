#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmira-resources-" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources" / "CSV");
        fs::create_directories(root / "AppAssets");
        std::ofstream(root / "Resources" / "CSV" / "Table.csv") << "a,b\n1,2\n";
        std::ofstream(root / "AppAssets" / "conf.json") << "{}";
        std::ofstream(root / "secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(root); }
    RuntimeOptions Options() const {
        RuntimeOptions o;
        o.assetRoot = root;
        return o;
    }
    fs::path root;
};

}  // namespace

TEST_F(ResourcesTest, LoadsTextByNameAndAppAssetsByPath) {
    Runtime runtime(Options());
    auto table = Resources::LoadText("CSV/Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text, "a,b\n1,2\n");
    EXPECT_EQ(Resources::ReadAppAsset("conf.json").value_or(""), "{}");
}

TEST_F(ResourcesTest, NamesThatLeaveTheAssetRootAreRefused) {
    Runtime runtime(Options());
    const char* bad[] = {"../secret", "/etc/passwd", "CSV/../../secret", "CSV\\Table", "", "CSV//Table", "./CSV/Table"};
    for (const char* name : bad) {
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(name)) << name;
        EXPECT_TRUE(log.Contains("refused asset name")) << name;
        EXPECT_FALSE(Resources::ReadAppAsset(name)) << name;
    }
    EXPECT_TRUE(IsSafeAssetName("CSV/Table"));
}

TEST_F(ResourcesTest, MissingAssetsLogAndYieldNothing) {
    Runtime runtime(Options());
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("CSV/Missing"));
    EXPECT_EQ(Resources::LoadTexture("Pictures/Missing"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Resources: no text asset named \"CSV/Missing\"",
                                        "Resources: no picture named \"Pictures/Missing\""}));
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    Runtime runtime(Options());
    std::optional<TextAsset> got;
    bool called = false;
    std::shared_ptr<AsyncOperation> op;
    int hook = runtime.AddHook(FramePhase::Routines, [&] {
        op = Resources::LoadTextAsync("CSV/Table", [&](std::optional<TextAsset> t) {
            called = true;
            got = std::move(t);
        });
    });
    runtime.Step();
    runtime.RemoveHook(hook);
    EXPECT_FALSE(called);
    runtime.Step();
    EXPECT_TRUE(called);
    EXPECT_TRUE(op->isDone());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "CSV/Table");
}
