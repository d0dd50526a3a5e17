/*
 * Drives a text playback frame by frame and checks what is visible after typing, taps, auto mode
 * and skip. Settings and modes are set before Begin hands over a page and its already-read flag;
 * after that, only Update and Tap move the page on.
 */
#include "platform/scenario/TextPlayback.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

Page MakePage(std::vector<std::string> segments) { return Page{"林", std::move(segments), "p"}; }

void Frames(TextPlayback& t, int n) {
    for (int i = 0; i < n; ++i) t.Update(kFrame);
}

TEST(TextPlaybackTest, TypesCharactersNotBytesAtTheSetSpeed) {
    TextPlayback t;
    t.settings().charsPerSecond = 30;  // one character every two frames
    t.Begin(MakePage({"你好世界"}), false);
    EXPECT_EQ(t.visibleText(), "");
    Frames(t, 2);
    EXPECT_EQ(t.visibleText(), "你");
    // Five frames make 2.5 characters, shown as two. The half is kept, so three more frames reach
    // exactly four; dropping it would leave three.
    Frames(t, 3);
    EXPECT_EQ(t.visibleText(), "你好");
    EXPECT_TRUE(t.typing());
    Frames(t, 3);
    EXPECT_EQ(t.visibleText(), "你好世界");
    EXPECT_TRUE(t.atPageEnd());
    EXPECT_FALSE(t.finished());
}

TEST(TextPlaybackTest, TapFinishesTheSegmentThenStepsThroughClickWaits) {
    TextPlayback t;
    t.Begin(MakePage({"第一句。", "第二句。"}), false);
    Frames(t, 1);
    t.Tap();
    EXPECT_EQ(t.visibleText(), "第一句。");
    EXPECT_FALSE(t.atPageEnd());
    t.Tap();
    EXPECT_EQ(t.visibleText(), "第一句。");  // the second segment starts typing from here
    EXPECT_TRUE(t.typing());
    t.Tap();
    EXPECT_EQ(t.visibleText(), "第一句。第二句。");
    EXPECT_FALSE(t.finished());
    // Four taps for two segments: each one needs a tap to complete its typing and another to leave
    // it, and the last of these finishes the page.
    t.Tap();
    EXPECT_TRUE(t.finished());
}

TEST(TextPlaybackTest, ZeroSpeedShowsEachSegmentAtOnce) {
    TextPlayback t;
    t.settings().charsPerSecond = 0;
    t.Begin(MakePage({"一", "二"}), false);
    // Zero means instant, not stopped: Begin itself shows the segment, before any Update.
    EXPECT_EQ(t.visibleText(), "一");
    t.Tap();
    EXPECT_EQ(t.visibleText(), "一二");
    EXPECT_TRUE(t.atPageEnd());
}

TEST(TextPlaybackTest, AutoModeTapsAfterAPauseThatGrowsWithTheText) {
    TextPlayback t;
    t.settings() = {0, 1.0f, 0.5f};  // instant text; 1 s + 0.5 s per character
    t.autoMode(true);
    t.Begin(MakePage({"一二"}), false);  // pause 2 s = 120 frames
    Frames(t, 119);
    EXPECT_FALSE(t.finished());
    // One frame more than the 120 needed, since adding 1/60 as a float may land just short of 2 s.
    Frames(t, 2);
    EXPECT_TRUE(t.finished());
}

TEST(TextPlaybackTest, SkipRunsThroughReadPagesAndStopsAtTheFirstUnreadOne) {
    struct Case {
        SkipMode mode;
        bool read;
        bool finishesInOneFrame;
        SkipMode after;
        bool stopped;
    };
    const Case cases[] = {
        {SkipMode::All, false, true, SkipMode::All, false},
        {SkipMode::ReadOnly, true, true, SkipMode::ReadOnly, false},
        {SkipMode::ReadOnly, false, false, SkipMode::Off, true},
        {SkipMode::Off, true, false, SkipMode::Off, false},
    };
    for (const auto& c : cases) {
        TextPlayback t;
        t.skip(c.mode);
        // Two segments, so finishing within one Update shows that skipping also passes the click
        // wait between them.
        t.Begin(MakePage({"一", "二"}), c.read);
        t.Update(kFrame);
        EXPECT_EQ(t.finished(), c.finishesInOneFrame) << static_cast<int>(c.mode) << c.read;
        EXPECT_EQ(t.skip(), c.after);
        EXPECT_EQ(t.TakeSkipStopped(), c.stopped);
        // Taking the stop notice clears it, so a caller learns of each stop once.
        EXPECT_FALSE(t.TakeSkipStopped());
    }
}

}  // namespace
}  // namespace scenario
