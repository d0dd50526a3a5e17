/*
 * Checks what happens between a tap on a button and the code that waits for it. Each test builds a
 * canvas and a button, joins through onClick or through the observable, taps inside the button's
 * area and looks at what was heard, logged or played. Both ways of joining share one order of
 * calls. The last test also follows the click sound into the audio backend, using the real asset
 * folder.
 */
#include "platform/ui/Button.h"

#include "UiTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "support/SourceTree.h"

using engine::GameObject;

namespace {

class ButtonTest : public uitest::UiTest {};

TEST_F(ButtonTest, ListenersAndStreamSubscribersHearAClickInTheOrderTheyJoined) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 100, 100);
    std::vector<std::string> heard;
    // Stream subscribers are placed on both sides of the listener, so calling one kind before the
    // other would break the expected order.
    button->OnClickAsObservable().Subscribe([&](rx::Unit) { heard.push_back("close"); });
    button->onClick.AddListener([&] { heard.push_back("listener"); });
    button->OnClickAsObservable().Subscribe([&](rx::Unit) { heard.push_back("caller"); });

    Tap(50, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"close", "listener", "caller"}));
}

TEST_F(ButtonTest, DisposingASubscriptionOrRemovingAListenerStopsIt) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 100, 100);
    int streamed = 0, listened = 0;
    rx::Disposable sub = button->OnClickAsObservable().Subscribe([&](rx::Unit) { ++streamed; });
    // AddListener returns the id that RemoveListener needs; a stream subscription is ended through
    // its own Disposable instead.
    int id = button->onClick.AddListener([&] { ++listened; });
    Tap(50, 50);
    sub.Dispose();
    button->onClick.RemoveListener(id);
    Tap(50, 50);
    EXPECT_EQ(streamed, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

TEST_F(ButtonTest, AListenerThatThrowsIsLoggedAndTheNextOneStillRuns) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 100, 100);
    bool second = false;
    // Added first on purpose: the second listener can run only if the exception is caught around
    // each call and not around the whole click.
    button->onClick.AddListener([] { throw std::runtime_error("bad listener"); });
    button->onClick.AddListener([&] { second = true; });
    engine::LogCapture log;
    Tap(50, 50);
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains("bad listener"));
}

TEST_F(ButtonTest, AListenerRemovedByAnEarlierOneInTheSameClickDoesNotRun) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 100, 100);
    int later = 0;
    int laterId = 0;
    // Reads laterId by reference, because the second listener gets its id only after this one is
    // added. A click that worked from a fixed copy of the list would still call the removed
    // listener.
    button->onClick.AddListener([&] { button->onClick.RemoveListener(laterId); });
    laterId = button->onClick.AddListener([&] { ++later; });
    Tap(50, 50);
    EXPECT_EQ(later, 0);
}

TEST_F(ButtonTest, AStreamHandedOutOutlivesItsButtonSafely) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 100, 100);
    // The observable is held apart from the button, so subscribing and disposing must still work
    // once the button is gone.
    rx::Observable<rx::Unit> clicks = button->OnClickAsObservable();
    rx::Disposable early = clicks.Subscribe([](rx::Unit) {});
    engine::Object::Destroy(button->gameObject());
    // Runs a frame after the destruction is asked for, before the late subscriber joins.
    runtime.Step();
    int heard = 0;
    rx::Disposable late = clicks.Subscribe([&](rx::Unit) { ++heard; });
    early.Dispose();
    late.Dispose();
    EXPECT_EQ(heard, 0);
}

TEST_F(ButtonTest, AClickThatGetsThroughSoundsTheShippedClickOnceAndOutlivesItsScreen) {
    const auto previousAssets = engine::Resources::AssetRoot();
    // The sound is looked up by name under the asset root, so the root has to point at the source
    // tree's assets while the cases run.
    engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
    struct Case {
        const char* what;
        bool interactable;
        bool clickSound;
        bool closesItsScreen;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"a pressable button", true, true, false, 1},
        {"a button whose listener closes its screen", true, true, true, 1},
        {"a button that cannot be pressed", false, true, false, 0},
        {"a button whose click is turned off", true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the list for each case, so that the count and the first entry belong to this tap
        // alone.
        audio->Clear();
        auto* canvas = MakeCanvas();
        auto* button = MakeButton("OK", canvas, 0, 0, 100, 100, "OK");
        button->interactable(c.interactable);
        button->clickSound = c.clickSound;
        // This listener destroys the canvas, and the button with it, during the click; the voice
        // must be playing afterwards all the same.
        if (c.closesItsScreen)
            button->onClick.AddListener([canvas] { engine::Object::Destroy(canvas); });

        Tap(50, 50);
        ASSERT_EQ(audio->played().size(), c.clicks);
        if (c.clicks) {
            const auto& click = audio->played()[0];
            EXPECT_EQ(click.clipName, "Sounds/button");
            EXPECT_TRUE(click.oneShot);
            EXPECT_FALSE(click.loop);
            EXPECT_TRUE(audio->IsPlaying(click.voice));
        }
        // In the closing case the listener has already destroyed the canvas, so it is destroyed
        // here only in the others.
        if (!c.closesItsScreen) engine::Object::Destroy(canvas);
        runtime.Step();
    }
    engine::Resources::SetAssetRoot(previousAssets);
}

}  // namespace
