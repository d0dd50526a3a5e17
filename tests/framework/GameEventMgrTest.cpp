/*
 * Drives the event bus with listeners that write each call into a shared journal, so a test can
 * compare who was called, with which key and in what order. Subscribe and Send take a key and a
 * layer and join them into one composite number, which is also what the listeners hear. The bus is
 * a single instance for the whole process, so the fixture empties it around each test. Several
 * tests change the subscriptions or throw from inside a listener, to fix what a walk in progress
 * must do then.
 */
#include "framework/GameEventMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

using namespace com::quennel::lumora;
using Layer = TEventLayer::LayerEnum;

namespace {

// Shared by all listeners, so the order of its entries is the order of the calls across them.
std::vector<std::string> journal;

// A subscriber whose reaction to a call can be set per test.
struct Listener {
    std::string tag;
    std::function<void(Listener&)> onCall;
    // An entry reads tag@key#parameters: "l@65543#2" is listener l, composite key 65543, two
    // parameters.
    void Hear(int key, OnEvent::Params param) {
        journal.push_back(tag + "@" + std::to_string(key) + "#" + std::to_string(param.size()));
        // Runs after the entry is written, so a call that throws or unsubscribes still shows in
        // the journal.
        if (onCall) onCall(*this);
    }
    void Other(int, OnEvent::Params) { journal.push_back(tag + ".Other"); }
    // Builds a new OnEvent each time. That works for Unsubscribe too, because the bus compares
    // target and method, not the object passed in.
    OnEvent Fn() { return OnEvent(this, &Listener::Hear); }
};

// Adds nothing, so that a method can be reached through a derived target while still being the
// inherited one.
struct DerivedListener : Listener {};

// 70000 fits in 32 bits but lies above the 65536 keys of a layer, so it must be refused, not
// wrapped; the underlying type is wider than int on purpose.
enum class Wide : long long { Far = 70000 };

void FreeListener(int, OnEvent::Params) { journal.push_back("free"); }

class GameEventMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus().CleanUpAll();
        journal.clear();
    }
    // The listeners live on the stack of the test body and are gone by now, so the bus must forget
    // them before anything is sent again.
    void TearDown() override { bus().CleanUpAll(); }
    static GameEventMgr& bus() { return GameEventMgr::Instance(); }
    // The composite is layer * 65536 + key. In these tests the kernel layer counts as 0, UI as 1,
    // audio as 2 and gameplay as 3.
    static int K(Layer layer, TGlobalEvents key) { return GameEventMgr::Composite(static_cast<int>(key), layer); }
};

}  // namespace

TEST_F(GameEventMgrTest, EventsReachOnlyTheListenersOfTheirKeyAndLayer) {
    Listener background{"bg", {}}, focus{"focus", {}}, kernelPause{"kp", {}}, audioPause{"ap", {}};
    ASSERT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISBACKGROUND, background.Fn(), Layer::KERNEL_EVT));
    ASSERT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, focus.Fn(), Layer::KERNEL_EVT));
    ASSERT_TRUE(bus().Subscribe(TGlobalEvents::PAUSE_GAME, kernelPause.Fn(), Layer::KERNEL_EVT));
    ASSERT_TRUE(bus().Subscribe(TGlobalEvents::PAUSE_GAME, audioPause.Fn(), Layer::AUDIO_EVT));

    // Sent in another order than subscribed, so the journal must follow the sends. PAUSE_GAME goes
    // to the audio layer only, so "kp" must not appear.
    EXPECT_TRUE(bus().Send(TGlobalEvents::APP_ISFOCUS, Layer::KERNEL_EVT));
    EXPECT_TRUE(bus().Send(TGlobalEvents::PAUSE_GAME, Layer::AUDIO_EVT));
    EXPECT_TRUE(bus().Send(TGlobalEvents::APP_ISBACKGROUND, Layer::KERNEL_EVT));

    EXPECT_EQ(journal, (std::vector<std::string>{
                           "focus@" + std::to_string(K(Layer::KERNEL_EVT, TGlobalEvents::APP_ISFOCUS)) + "#0",
                           "ap@" + std::to_string(K(Layer::AUDIO_EVT, TGlobalEvents::PAUSE_GAME)) + "#0",
                           "bg@" + std::to_string(K(Layer::KERNEL_EVT, TGlobalEvents::APP_ISBACKGROUND)) + "#0",
                       }));
    EXPECT_EQ(K(Layer::AUDIO_EVT, TGlobalEvents::PAUSE_GAME), 2 * 65536 + 1000);
}

TEST_F(GameEventMgrTest, ParametersAndEveryKeyTypeReachTheListener) {
    Listener l{"l", {}};
    ASSERT_TRUE(bus().Subscribe(7, l.Fn(), Layer::UI_EVT));
    const std::any params[] = {std::string("x"), 3};
    // Signed, unsigned and short 7 must all meet at the same composite, 1 * 65536 + 7 = 65543.
    EXPECT_TRUE(bus().Send(7u, Layer::UI_EVT, params));
    EXPECT_TRUE(bus().Send(static_cast<short>(7), Layer::UI_EVT));
    EXPECT_EQ(journal, (std::vector<std::string>{"l@65543#2", "l@65543#0"}));
}

TEST_F(GameEventMgrTest, SameMethodOnSameTargetSubscribesOnce) {
    Listener a{"a", {}}, b{"b", {}};
    DerivedListener d;
    d.tag = "d";
    engine::LogCapture log;
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, a.Fn(), Layer::KERNEL_EVT));
    // Equal to a.Fn() although built separately, hence refused with a warning that names the
    // event.
    EXPECT_FALSE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&a, &Listener::Hear), Layer::KERNEL_EVT));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), (std::vector<std::string>{"Already Register Same Event:APP_ISFOCUS"}));
    // Another method of the same target, the same method of another target, the inherited method
    // reached through a derived target and a free function are all different listeners.
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&a, &Listener::Other), Layer::KERNEL_EVT));
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, b.Fn(), Layer::KERNEL_EVT));
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&d, &Listener::Hear), Layer::KERNEL_EVT));
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, &FreeListener, Layer::KERNEL_EVT));
    EXPECT_FALSE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, &FreeListener, Layer::KERNEL_EVT));
    // Naming the method through the derived class gives the same inherited method on the same
    // target as the subscription of d above, so this is a duplicate.
    EXPECT_FALSE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&d, &DerivedListener::Hear), Layer::KERNEL_EVT));

    bus().Send(TGlobalEvents::APP_ISFOCUS, Layer::KERNEL_EVT);
    // Listeners are called in the order they subscribed, and the refused duplicates leave no
    // second entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1003#0", "a.Other", "b@1003#0", "d@1003#0", "free"}));
}

TEST_F(GameEventMgrTest, KeysAboveTheLayerBlockAreRefused) {
    Listener l{"l", {}};
    engine::LogCapture log;
    // The largest key allowed is 65536 itself: 65537 is refused with a warning, by Subscribe and
    // Send alike, while 65536 passes further down.
    EXPECT_FALSE(bus().Subscribe(65537, l.Fn(), Layer::KERNEL_EVT));
    EXPECT_FALSE(bus().Send(65537, Layer::KERNEL_EVT));
    EXPECT_FALSE(bus().Send(Wide::Far, Layer::KERNEL_EVT));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"键值超出TEventLayer的极限范围:65537", "键值超出TEventLayer的极限范围:65537",
                                        "键值超出TEventLayer的极限范围:70000"}));

    EXPECT_TRUE(bus().Subscribe(65536, l.Fn(), Layer::KERNEL_EVT));
    EXPECT_TRUE(bus().Send(65536, Layer::KERNEL_EVT));
    EXPECT_EQ(journal, (std::vector<std::string>{"l@65536#0"}));
    // A key that is no 32-bit value at all never turns into some other key.
    EXPECT_THROW(bus().Send(0x100000000LL + 1000, Layer::KERNEL_EVT), std::overflow_error);
    // Cut down to 32 bits this key would be 1000, the value of PAUSE_GAME, and would reach the
    // wrong listeners.
    EXPECT_THROW(bus().Subscribe(0x100000000LL + 1000, l.Fn(), Layer::KERNEL_EVT), std::overflow_error);
}

TEST_F(GameEventMgrTest, SendReportsWhetherThePairWasEverSubscribed) {
    Listener l{"l", {}};
    engine::LogCapture log;
    // Nobody has subscribed to this pair yet, so Send returns false, without a warning.
    EXPECT_FALSE(bus().Send(TGlobalEvents::LIVE_GAME, Layer::AUDIO_EVT));
    bus().Subscribe(TGlobalEvents::LIVE_GAME, l.Fn(), Layer::AUDIO_EVT);
    bus().Unsubscribe(TGlobalEvents::LIVE_GAME, l.Fn(), Layer::AUDIO_EVT);
    // True although no listener is left: Unsubscribe removes the listener but the pair stays
    // known. Only a cleanup makes it unknown again.
    EXPECT_TRUE(bus().Send(TGlobalEvents::LIVE_GAME, Layer::AUDIO_EVT));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameEventMgrTest, WalkSurvivesListenersThatUnsubscribeOrSubscribeDuringTheSend) {
    Listener first{"1", {}}, self{"self", {}}, last{"3", {}}, late{"late", {}};
    // Removes itself while the walk stands on it; the listener after it must not be skipped.
    self.onCall = [](Listener& me) { GameEventMgr::Instance().Unsubscribe(5, me.Fn(), Layer::GAMEPLAY_EVT); };
    // Adds a listener at the end during the walk, which is then still called in the same send.
    last.onCall = [&late](Listener&) { GameEventMgr::Instance().Subscribe(5, late.Fn(), Layer::GAMEPLAY_EVT); };
    for (Listener* l : {&first, &self, &last}) bus().Subscribe(5, l->Fn(), Layer::GAMEPLAY_EVT);

    // Key 5 of the gameplay layer is heard as 3 * 65536 + 5 = 196613.
    const std::string k = std::to_string(3 * 65536 + 5);
    EXPECT_TRUE(bus().Send(5, Layer::GAMEPLAY_EVT));
    EXPECT_EQ(journal, (std::vector<std::string>{"1@" + k + "#0", "self@" + k + "#0", "3@" + k + "#0", "late@" + k + "#0"}));

    journal.clear();
    // Otherwise the next send would try to subscribe late a second time.
    last.onCall = nullptr;
    bus().Send(5, Layer::GAMEPLAY_EVT);
    EXPECT_EQ(journal, (std::vector<std::string>{"1@" + k + "#0", "3@" + k + "#0", "late@" + k + "#0"}));
}

TEST_F(GameEventMgrTest, RemovingTheLastListenerDuringTheWalkEndsIt) {
    Listener a{"a", {}}, b{"b", {}};
    // The listener that removes itself is the last in the list, so the walk has no next one to go
    // to and must simply stop.
    b.onCall = [](Listener& me) { GameEventMgr::Instance().Unsubscribe(9, me.Fn(), Layer::UI_EVT); };
    bus().Subscribe(9, a.Fn(), Layer::UI_EVT);
    bus().Subscribe(9, b.Fn(), Layer::UI_EVT);
    bus().Send(9, Layer::UI_EVT);
    bus().Send(9, Layer::UI_EVT);
    // The first send reaches both, the second only a, as b is gone.
    EXPECT_EQ(journal, (std::vector<std::string>{"a@65545#0", "b@65545#0", "a@65545#0"}));
}

TEST_F(GameEventMgrTest, AThrowingListenerEndsTheWalkAndReachesTheSender) {
    Listener a{"a", {}}, b{"b", {}};
    a.onCall = [](Listener&) { throw std::runtime_error("broken listener"); };
    bus().Subscribe(1, a.Fn(), Layer::UI_EVT);
    bus().Subscribe(1, b.Fn(), Layer::UI_EVT);
    // Send does not catch what a listener throws: the caller gets it, and b, next in line, is not
    // called.
    EXPECT_THROW(bus().Send(1, Layer::UI_EVT), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@65537#0"}));
}

TEST_F(GameEventMgrTest, CleanUpDropsOneLayerAndCleanUpAllEverything) {
    Listener pause{"pause", {}}, live{"live", {}}, kernel{"kernel", {}};
    bus().Subscribe(TGlobalEvents::PAUSE_GAME, pause.Fn(), Layer::AUDIO_EVT);
    bus().Subscribe(TGlobalEvents::LIVE_GAME, live.Fn(), Layer::AUDIO_EVT);
    bus().Subscribe(TGlobalEvents::APP_ISFOCUS, kernel.Fn(), Layer::KERNEL_EVT);

    bus().CleanUp(Layer::AUDIO_EVT);
    // Unlike after Unsubscribe, the pair itself is gone, so Send returns false.
    EXPECT_FALSE(bus().Send(TGlobalEvents::PAUSE_GAME, Layer::AUDIO_EVT));
    EXPECT_FALSE(bus().Send(TGlobalEvents::LIVE_GAME, Layer::AUDIO_EVT));
    EXPECT_TRUE(bus().Send(TGlobalEvents::APP_ISFOCUS, Layer::KERNEL_EVT));
    EXPECT_EQ(journal, (std::vector<std::string>{"kernel@1003#0"}));

    bus().CleanUpAll();
    EXPECT_FALSE(bus().Send(TGlobalEvents::APP_ISFOCUS, Layer::KERNEL_EVT));
    // Accepted again, so nothing of the old subscription is left to count as a duplicate.
    EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, kernel.Fn(), Layer::KERNEL_EVT));
}

TEST_F(GameEventMgrTest, CleanUpTakesBothEndsOfTheLayersKeyBlock) {
    // Key 65536 of the UI layer is the composite 2 x 65536, the first key of the audio layer:
    // cleaning the UI layer up takes it (both ends of the block count), and nothing past it.
    Listener top{"top", {}}, next{"next", {}}, first{"first", {}};
    ASSERT_TRUE(bus().Subscribe(TEventLayer::maxEventCount, top.Fn(), Layer::UI_EVT));
    // Its composite is 2 * 65536 + 1 = 131073, one past the upper end of the UI block, so it must
    // survive.
    ASSERT_TRUE(bus().Subscribe(1, next.Fn(), Layer::AUDIO_EVT));
    // The lower end of the block: composite 65536.
    ASSERT_TRUE(bus().Subscribe(0, first.Fn(), Layer::UI_EVT));
    bus().CleanUp(Layer::UI_EVT);
    EXPECT_FALSE(bus().Send(TEventLayer::maxEventCount, Layer::UI_EVT));
    EXPECT_FALSE(bus().Send(0, Layer::UI_EVT));
    EXPECT_TRUE(bus().Send(1, Layer::AUDIO_EVT));
    EXPECT_EQ(journal, (std::vector<std::string>{"next@131073#0"}));  // listeners hear the composite key
}

TEST_F(GameEventMgrTest, CleaningUpFromInsideAListenerLetsTheWalkFinish) {
    Listener cleaner{"cleaner", {}}, next{"next", {}};
    // Drops the very list being walked.
    cleaner.onCall = [](Listener&) { GameEventMgr::Instance().CleanUpAll(); };
    bus().Subscribe(2, cleaner.Fn(), Layer::UI_EVT);
    bus().Subscribe(2, next.Fn(), Layer::UI_EVT);
    EXPECT_TRUE(bus().Send(2, Layer::UI_EVT));
    // The walk still reaches the listeners it started with, so their list must outlive the
    // cleanup. Only the following send finds the pair unknown.
    EXPECT_EQ(journal, (std::vector<std::string>{"cleaner@65538#0", "next@65538#0"}));
    EXPECT_FALSE(bus().Send(2, Layer::UI_EVT));
}
