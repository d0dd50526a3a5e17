/*
 * A chapter banner has to hold the script that awaits it until its animation has run past one
 * pass, and a chapter without a usable banner must not hold it at all. Two ChapterStart components
 * take part: host merely runs the awaiting coroutine, while banners owns the templates and the
 * canvas and does the showing. The coroutine reports its end through the ended flag, which the
 * tests watch frame by frame. The title view is the second thing observed: it stays open under a
 * playing banner and is closed in frames without one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/scenario/ChapterStart.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"

namespace {

constexpr const char* kBanner = "Tests/ChapterStart/Banner";
constexpr const char* kSilentBanner = "Tests/ChapterStart/NoAnimator";

// What the receiver does with a banner: wait for it, then carry on.
engine::Routine AwaitBanner(ChapterStart* banner, std::int32_t chapterNo, bool* ended) {
    // The result goes through a pointer because the coroutine may finish many frames after the
    // call that started it has returned.
    co_await banner->Show(chapterNo);
    *ended = true;
}

// A canvas with the scenario's title view under it, and banners for chapters 0 and 2 (half a
// second each); chapter 1 has none, chapter 3 a banner that cannot tell its end.
class ChapterStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefabs::Register(kBanner, [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("Banner", parent);
            auto controller = std::make_shared<ui::AnimatorController>();
            // One state of 0.5 s is about 30 frames at 60 frames a second, which the lower bound
            // in the first test relies on.
            controller->AddLayer("Base Layer").AddState("Show", 0.5f);
            go->AddComponent<ui::Animator>()->runtimeAnimatorController(controller);
            return go;
        });
        // With no Animator on it, this banner offers no playing time from which an end could be
        // read.
        engine::Prefabs::Register(kSilentBanner, [](engine::Transform* parent) {
            return engine::GameObject::Create("Silent", parent);
        });
        canvas = engine::GameObject::Create("Canvas");
        title = engine::GameObject::Create("Title", canvas)->AddComponent<scenario::TitleView>();
        host = engine::GameObject::Create("Receiver")->AddComponent<ChapterStart>();
        banners = engine::GameObject::Create("Banners")->AddComponent<ChapterStart>();
        banners->CanvasObject = canvas;
        // The index is the chapter number, so the empty string keeps chapter 1's place and moves
        // nothing after it.
        banners->BannerTemplates = {kBanner, "", kBanner, kSilentBanner};
    }

    void Start(std::int32_t chapterNo) {
        // Opened before the banner starts, so a test can tell whether the banner kept the view up
        // or something closed it.
        title->Open();
        host->StartCoroutine(AwaitBanner(banners, chapterNo, &ended));
    }

    engine::Runtime runtime;
    engine::LogCapture log;
    engine::GameObject* canvas = nullptr;
    scenario::TitleView* title = nullptr;
    ChapterStart* host = nullptr;
    ChapterStart* banners = nullptr;
    bool ended = false;
};

}  // namespace

TEST_F(ChapterStartTest, ShowHoldsUntilTheFirstFrameThatSeesTheBannerPastOnePass) {
    Start(2);
    // No frame has run yet: the coroutine goes as far as its first wait inside Start, so the
    // banner already exists here.
    ASSERT_TRUE(banners->Go);
    EXPECT_TRUE(banners->IsWait);
    EXPECT_EQ(banners->Go->transform()->parent(), canvas->transform());
    // The reference turns false once the object is destroyed, so it can still be tested after the
    // banner is taken down, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> banner = banners->Go;
    auto* animator = banner->GetComponent<ui::Animator>();
    int frames = 0;
    // The cap makes a banner that never ends fail the assertion after the loop instead of hanging
    // the test.
    while (!ended && frames < 60) {
        // The banner's time as the component reads it in the coming frame's update.
        const float seen = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        runtime.Step();
        ++frames;
        // The comparison is strict: a time of exactly 1.0 still holds. Each frame adds about 1/30
        // of the 0.5 s state, so the end cannot come before frame 30.
        EXPECT_EQ(ended, seen > 1.0f) << "frame " << frames << ", normalised time " << seen;
        EXPECT_TRUE(title->IsOpen() || ended) << "the title view stays up under a playing banner";
    }
    ASSERT_TRUE(ended);
    EXPECT_GE(frames, 30);
    EXPECT_FALSE(banners->IsWait);
    EXPECT_FALSE(banner) << "the banner is taken down";
    // The title view is checked one frame after the banner's end, when the per-frame closing
    // applies again.
    runtime.Step();
    EXPECT_FALSE(title->IsOpen());
}

TEST_F(ChapterStartTest, WhileNoBannerPlaysTheTitleViewIsClosedEveryFrame) {
    runtime.Step();
    EXPECT_FALSE(title->IsOpen());
    title->Open();
    runtime.Step();
    EXPECT_FALSE(title->IsOpen()) << "whoever opened it";
}

TEST_F(ChapterStartTest, AChapterWithoutAUsableBannerLogsAndDoesNotHoldTheScript) {
    // Four ways to have no usable banner: 1 has an empty template, 3 has no animator, and 4 and -1
    // lie outside the four entries 0 to 3.
    for (std::int32_t chapterNo : {1, 3, 4, -1}) {
        SCOPED_TRACE(chapterNo);
        // The fixture is shared by all four rounds, so the flag and the log must be reset or an
        // earlier round would answer for a later one.
        ended = false;
        log.Clear();
        Start(chapterNo);
        runtime.RunFrames(2);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(banners->IsWait);
        EXPECT_FALSE(banners->Go);
        EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
    }
}
