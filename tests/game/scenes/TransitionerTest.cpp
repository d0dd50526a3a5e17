/*
 * Pins down how a fade moves the screen cover: how many values it sends, in which frames, and what
 * the cover looks like at each one. Load builds a scene with an open or covered fader, and Watch
 * subscribes to a fade and records every value in seen together with the cover's state at that
 * moment. The stream reports progress, which climbs from 0 to 1 for both directions, while the
 * cover's range rises in a fade-in and falls in a fade-out. The last tests set the cover image
 * directly, without a fade.
 */
#include "game/scenes/Transitioner.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/scenes/FadeManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/rx/Disposable.h"

namespace {

// What a fade told, frame by frame, and how the screen looked at each value.
struct Seen {
    // This is the progress as sent, which can pass 1 slightly, whereas shownRange is what the
    // cover made of it after clamping.
    float value;
    int frame;
    float shownRange;
    bool guard;
    bool black;
};

class TransitionerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::RegisterScene("fader-open", [](engine::Scene&) { game::AddFader(0); });
        engine::SceneManager::RegisterScene("fader-covered", [](engine::Scene&) { game::AddFader(1); });
    }
    void Load(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        runtime.Step();  // built at the end of this frame
        runtime.Step();  // Start
        // Both pointers belong to the loaded scene, so they go stale when it is replaced. Loading
        // again through this method refreshes them.
        fader = &*FadeManager::Instance()->Transitioner();
        image = fader->GetComponent<TransitionerImage>();
    }
    rx::Disposable Watch(const rx::Observable<float>& fade) {
        return fade.Subscribe(
            [this](float v) {
                // The cover is read inside the callback, so the recorded state proves that the
                // fade updates the cover before it tells its subscribers.
                seen.push_back({v, engine::Time::frameCount(), image->Range(), image->_touchGard->gameObject()->activeSelf(),
                                image->_imgBlack->gameObject()->activeSelf()});
            },
            {}, [this] { completedFrame = engine::Time::frameCount(); });
    }

    engine::Runtime runtime;
    Transitioner* fader = nullptr;
    TransitionerImage* image = nullptr;
    std::vector<Seen> seen;
    std::optional<int> completedFrame;
};

}  // namespace

TEST_F(TransitionerTest, FadeInFromOpenTakesTwentyFiveRoundsOneAFrame) {
    Load("fader-open");
    const int start = engine::Time::frameCount();
    Watch(fader->FadeIn(0.5f));
    runtime.RunFrames(30);

    // Each round adds 0.02 / 0.5 = 0.04, so 25 rounds reach 1, and one closing value of exactly 1
    // makes 26.
    ASSERT_EQ(seen.size(), 26u);
    for (std::size_t k = 0; k < 25; ++k) {
        // The first value arrives in the frame of the subscription, before any further frame is
        // run, and the others follow one per frame.
        EXPECT_EQ(seen[k].frame, start + static_cast<int>(k)) << k;
        if (k) {
            EXPECT_GT(seen[k].value, seen[k - 1].value) << k;
        }
        EXPECT_TRUE(seen[k].guard) << "the touch guard is up from the first value on";
        EXPECT_EQ(seen[k].black, seen[k].value > 0.9f) << k;
    }
    EXPECT_NEAR(seen[0].value, 0.04f, 1e-6f);
    EXPECT_GT(seen[24].value, 1.0f) << "the last round passes 1 by a hair";
    EXPECT_EQ(seen[24].shownRange, 1.0f) << "what shows is clamped";
    EXPECT_EQ(seen[25].value, 1.0f);
    EXPECT_EQ(completedFrame, seen[24].frame + 1);
    EXPECT_EQ(fader->_cutoutRange, 1.0f);
    // The material holds the inverse of the range, so a full cover at 1 is stored as 0.
    EXPECT_EQ(image->material()->GetFloat(TransitionerImage::kRange), 0.0f);
}

TEST_F(TransitionerTest, FadeOutAfterAFullFadeInOpensTheScreenAgain) {
    Load("fader-open");
    // ContinueWith hands on the second stream's values only: these are the fade-out's.
    Watch(fader->FadeIn(0.5f).ContinueWith(fader->FadeOut(0.5f)));
    runtime.RunFrames(60);

    ASSERT_EQ(seen.size(), 26u);
    // FadeOut is called while the cover is still open, before the fade-in has run. Had it taken
    // its start then, it would send 1.04 and end after one round. Starting at 0.04 shows that the
    // start is read when the second stream begins.
    EXPECT_NEAR(seen[0].value, 0.04f, 1e-6f);
    for (std::size_t k = 1; k < 25; ++k) {
        EXPECT_GT(seen[k].value, seen[k - 1].value) << k;
        EXPECT_EQ(seen[k].frame, seen[k - 1].frame + 1) << k;
    }
    EXPECT_EQ(seen[25].value, 1.0f);
    EXPECT_TRUE(completedFrame.has_value());
    EXPECT_FALSE(image->enabled()) << "an open cover is not drawn";
    EXPECT_FALSE(image->_imgBlack->gameObject()->activeSelf());
    EXPECT_FALSE(image->_touchGard->gameObject()->activeSelf());
    EXPECT_EQ(image->Range(), 0.0f);
}

TEST_F(TransitionerTest, RoundsDependOnlyOnTheDurationAndTheStart) {
    // At 1.5 seconds a round adds 0.02 / 1.5, about 0.0133. The 75 rounds that should add up to 1
    // do not end the fade in float arithmetic, so a 76th is taken.
    const struct {
        const char* scene;
        bool in;
        float seconds;
        std::size_t rounds;
        float firstValue;
    } cases[] = {
        {"fader-open", true, 1.5f, 76, 0.02f / 1.5f},
        {"fader-covered", false, 1.5f, 76, 0.02f / 1.5f},
        {"fader-covered", true, 0.5f, 1, 1.04f},  // already covered: one step past 1, then the end
        {"fader-open", false, 0.5f, 1, 1.04f},
    };
    for (const auto& c : cases) {
        Load(c.scene);
        seen.clear();
        completedFrame.reset();
        Watch(c.in ? fader->FadeIn(c.seconds) : fader->FadeOut(c.seconds));
        runtime.RunFrames(100);
        // The extra value is the closing 1 that follows the counted rounds.
        ASSERT_EQ(seen.size(), c.rounds + 1) << c.scene << " " << c.seconds;
        EXPECT_NEAR(seen[0].value, c.firstValue, 1e-5f) << c.scene;
        EXPECT_EQ(seen.back().value, 1.0f);
        EXPECT_TRUE(completedFrame.has_value());
        EXPECT_EQ(image->Range(), c.in ? 1.0f : 0.0f);
    }
}

TEST_F(TransitionerTest, DisposingHalfWayLeavesTheCoverWhereItWas) {
    Load("fader-open");
    rx::Disposable fade = Watch(fader->FadeIn(0.5f));
    runtime.RunFrames(9);
    // One value on subscribing and one for each of the nine frames give ten, and 10 * 0.04 leaves
    // the cover at 0.4.
    ASSERT_EQ(seen.size(), 10u);
    fade.Dispose();
    const float where = image->Range();
    runtime.RunFrames(40);
    EXPECT_EQ(seen.size(), 10u);
    // Disposing is not an ending: the subscriber gets no completion, and the cover is neither
    // opened nor closed for it.
    EXPECT_FALSE(completedFrame.has_value());
    EXPECT_EQ(image->Range(), where);
    EXPECT_NEAR(where, 0.4f, 1e-5f);
    EXPECT_TRUE(image->_touchGard->gameObject()->activeSelf()) << "a cover left half closed still guards";
}

TEST_F(TransitionerTest, FadeInStopsAFadeStillRunningOnTheSameFader) {
    Load("fader-covered");
    std::vector<float> out;
    bool outEnded = false;
    fader->FadeOut(0.5f).Subscribe([&](float v) { out.push_back(v); }, {}, [&] { outEnded = true; });
    runtime.RunFrames(5);
    // Six values of 0.04 have brought the cover from 1 down to about 0.76, so the fade-in has only
    // about 0.24 left to close.
    const std::size_t before = out.size();
    Watch(fader->FadeIn(0.5f));
    runtime.RunFrames(40);
    EXPECT_EQ(out.size(), before);
    // The stopped fade goes silent without completing, so work chained to its end does not run.
    EXPECT_FALSE(outEnded);
    EXPECT_TRUE(completedFrame.has_value());
    EXPECT_LT(seen.size(), 26u) << "a partly closed cover closes in proportionally less time";
    EXPECT_EQ(image->Range(), 1.0f);
}

TEST_F(TransitionerTest, FadeOfAFaderThatWentWithItsSceneNeverStarts) {
    Load("fader-covered");
    // The stream is made while the fader lives but subscribed to after it is gone. It must then
    // stay silent, with neither a value nor a completion.
    auto late = fader->FadeOut(0.5f);
    fader->Dispose();
    runtime.Step();
    Watch(late);
    runtime.RunFrames(40);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(completedFrame.has_value());
}

TEST(TransitionerImageTest, RangeIsClampedAndDecidesWhatShows) {
    engine::Runtime runtime;
    auto* root = game::AddFader(0);
    auto* image = root->GetComponentInChildren<TransitionerImage>();
    // Black needs a range above 0.9, so 0.9 itself leaves it off and 0.95 turns it on. Drawing and
    // the touch guard begin with anything above 0, and values outside 0 to 1 are clamped before
    // they are stored.
    const struct {
        float set;
        float stored;
        bool drawn, black, guard;
    } cases[] = {
        {-0.5f, 0, false, false, false}, {0, 0, false, false, false},    {0.5f, 0.5f, true, false, true},
        {0.9f, 0.9f, true, false, true}, {0.95f, 0.95f, true, true, true}, {1, 1, true, true, true},
        {1.5f, 1, true, true, true},
    };
    for (const auto& c : cases) {
        image->Range(c.set);
        EXPECT_EQ(image->Range(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(image->material()->GetFloat(TransitionerImage::kRange), 1.0f - c.stored) << c.set;
        EXPECT_EQ(image->enabled(), c.drawn) << c.set;
        EXPECT_EQ(image->_imgBlack->gameObject()->activeSelf(), c.black) << c.set;
        EXPECT_EQ(image->_touchGard->gameObject()->activeSelf(), c.guard) << c.set;
    }
}

TEST(TransitionerImageTest, StartHandsTheMaskAndTheTintToTheMaterial) {
    engine::Runtime runtime;
    auto* root = game::AddFader(1);
    auto* image = root->GetComponentInChildren<TransitionerImage>();
    // The tint is set before the first step because Start, which runs in that step, copies it to
    // the material.
    image->color(ui::Color(0.2f, 0, 0, 1));
    runtime.Step();
    EXPECT_EQ(image->material()->GetTexture(TransitionerImage::kMaskTex), image->maskTexture);
    EXPECT_NE(image->maskTexture, nullptr);
    EXPECT_EQ(image->material()->GetColor(TransitionerImage::kColor), ui::Color(0.2f, 0, 0, 1));
    EXPECT_EQ(image->material()->shaderName(), TransitionerImage::kCutoutShader);
    EXPECT_EQ(image->Range(), 1.0f) << "the fader's start range is shown from its first frame";
}
