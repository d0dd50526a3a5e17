#include "game/scenes/SaveProblemNotice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SaveHealth.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"

namespace fs = std::filesystem;

namespace {

class SaveProblemNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / "save-problem-notice";
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::SaveHealth::Reset();
        ui::Screen::SetResolution(640, 1136);
        engine::RuntimeOptions options;
        options.dataDir = dir;
        runtime = std::make_unique<engine::Runtime>(options);
        SaveProblemNotice::Install();
        runtime->Step();
    }
    void TearDown() override {
        engine::AtomicFile::SetFaultHook({});
        runtime.reset();
        engine::SaveHealth::Reset();
        fs::remove_all(dir);
    }
    // A save whose write fails the way a full disk or a read-only folder makes it fail.
    static bool SaveFailingWith(int err) {
        engine::AtomicFile::SetFaultHook([](const char* step) { return std::string(step) != "write"; }, err);
        engine::PlayerPrefs::SetInt("k", engine::PlayerPrefs::GetInt("k") + 1);
        bool saved = engine::PlayerPrefs::Save();
        engine::AtomicFile::SetFaultHook({});
        return saved;
    }
    static bool Shows(const std::string& fragment) { return ui::WidgetQuery::FindTextContaining(fragment).has_value(); }
    void CloseIt() {
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(SaveProblemNotice::kOkCaption));
        runtime->RunFrames(2);
    }

    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace

TEST_F(SaveProblemNoticeTest, AFailedSaveIsToldOnceInPlainWordsAndAgainIfItComesBack) {
    EXPECT_FALSE(SaveFailingWith(ENOSPC));
    runtime->Step();
    EXPECT_TRUE(Shows("磁盘空间已满"));
    auto ok = ui::WidgetQuery::FindControlByCaption(SaveProblemNotice::kOkCaption);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->reachable);
    CloseIt();
    EXPECT_FALSE(Shows("磁盘空间已满"));

    // The same problem on the next saves is not told again; the save is still retried.
    EXPECT_FALSE(SaveFailingWith(ENOSPC));
    runtime->Step();
    EXPECT_FALSE(Shows("磁盘空间已满"));

    // Saving works again, then the folder turns read-only: the player hears of it.
    EXPECT_TRUE(engine::PlayerPrefs::Save());
    runtime->Step();
    EXPECT_FALSE(SaveFailingWith(EROFS));
    runtime->Step();
    EXPECT_TRUE(Shows("存档文件夹不能写入"));
    CloseIt();
    // Nothing was lost while it failed: the value set during the failures is in the file now.
    EXPECT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::Load(dir);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("k"), 3);
}
