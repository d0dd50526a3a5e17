/*
 * Pins down how a subscription handle ends: by hand, with the game object it is tied to, or with
 * the bag that holds it. Copies of a handle share one state, so an owner given the handle through
 * AddTo can end it while the test still watches its own copy. Destroyed game objects go at the end
 * of a frame, so those tests step the runtime before they look at the result.
 */
#include "platform/rx/Disposable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/Subject.h"

TEST(DisposableTest, DisposeRunsOnceAcrossCopies) {
    int runs = 0;
    rx::Disposable d([&] { ++runs; });
    rx::Disposable copy = d;
    EXPECT_FALSE(copy.IsDisposed());
    d.Dispose();
    copy.Dispose();
    d.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(copy.IsDisposed());

    // An action that disposes its own handle again does not run twice.
    int nested = 0;
    // Declared before it is assigned so that the action can name it. The inner Dispose does
    // nothing because the handle already counts as disposed while its action runs.
    rx::Disposable self;
    self = rx::Disposable([&] {
        ++nested;
        self.Dispose();
    });
    self.Dispose();
    EXPECT_EQ(nested, 1);

    rx::Disposable empty;
    empty.Dispose();
    EXPECT_TRUE(empty.IsDisposed());
}

TEST(DisposableTest, DroppingTheHandleDoesNotDispose) {
    rx::Subject<int> subject;
    std::vector<int> got;
    subject.Subscribe([&](int v) { got.push_back(v); });  // handle dropped at once
    subject.OnNext(1);
    EXPECT_EQ(got, std::vector<int>{1});
}

class AddToTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
};

TEST_F(AddToTest, SubscriptionEndsWhenTheObjectIsDestroyed) {
    rx::Subject<int> clicks;
    std::vector<int> got;
    auto* go = engine::GameObject::Create("Panel");
    auto* owner = go->AddComponent<engine::Component>();
    auto d = clicks.Subscribe([&](int v) { got.push_back(v); }).AddTo(owner);
    clicks.Subscribe([](int) {}).AddTo(owner);
    EXPECT_EQ(go->components().size(), 3u) << "Transform, the owner and one keeper for both";

    clicks.OnNext(1);
    // Destroy just marks the object: the 2 sent before the step still arrives, the 3 sent after it
    // does not.
    engine::Object::Destroy(go);
    clicks.OnNext(2);  // destroy is deferred to the end of the frame
    EXPECT_FALSE(d.IsDisposed());
    runtime.Step();
    EXPECT_TRUE(d.IsDisposed());
    EXPECT_FALSE(clicks.HasObservers());
    clicks.OnNext(3);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST_F(AddToTest, DestroyingAnotherComponentOrDisposingEarlyIsHarmless) {
    rx::Subject<int> clicks;
    auto* go = engine::GameObject::Create("Panel");
    auto* owner = go->AddComponent<engine::Component>();
    auto* other = go->AddComponent<engine::Component>();
    auto d = clicks.Subscribe([](int) {}).AddTo(owner);
    engine::Object::Destroy(other);
    runtime.Step();
    EXPECT_FALSE(d.IsDisposed()) << "bound to the object's life, not to a sibling component";
    d.Dispose();
    engine::Object::Destroy(go);
    runtime.Step();
    EXPECT_TRUE(d.IsDisposed());
}

TEST_F(AddToTest, ObjectAlreadyGoingDisposesAtOnce) {
    auto* go = engine::GameObject::Create("Closing");
    auto* owner = go->AddComponent<engine::Component>();
    // The object is marked but still there, as no step has run; AddTo must notice the mark and
    // dispose at once.
    engine::Object::Destroy(go);
    rx::Subject<int> clicks;
    auto d = clicks.Subscribe([](int) {}).AddTo(owner);
    EXPECT_TRUE(d.IsDisposed());
    EXPECT_FALSE(clicks.HasObservers());

    // The cast gives the null a type, so the component form of AddTo is chosen.
    EXPECT_THROW(clicks.Subscribe([](int) {}).AddTo(static_cast<engine::Component*>(nullptr)), std::invalid_argument);
}

TEST(CompositeDisposableTest, DisposesEverythingAndRefusesLateAdditions) {
    int disposed = 0;
    rx::CompositeDisposable bag;
    rx::Disposable([&] { ++disposed; }).AddTo(bag);
    bag.Add(rx::Disposable([&] { ++disposed; }));
    EXPECT_EQ(bag.Count(), 2u);
    bag.Dispose();
    EXPECT_EQ(disposed, 2);
    EXPECT_TRUE(bag.IsDisposed());
    bag.Add(rx::Disposable([&] { ++disposed; }));
    EXPECT_EQ(disposed, 3) << "added after Dispose: disposed at once";
    EXPECT_EQ(bag.Count(), 0u);
}

TEST(CompositeDisposableTest, ClearKeepsTheBagUsableAndDestructionDisposes) {
    int disposed = 0;
    rx::Disposable survivor([&] { ++disposed; });
    {
        rx::CompositeDisposable bag;
        bag.Add(rx::Disposable([&] { ++disposed; }));
        // Clear disposes the contents but leaves the bag open, so the survivor added next is held
        // and not disposed on entry.
        bag.Clear();
        EXPECT_EQ(disposed, 1);
        EXPECT_FALSE(bag.IsDisposed());
        bag.Add(survivor);
        EXPECT_EQ(disposed, 1);
    }
    EXPECT_EQ(disposed, 2) << "the bag's destructor disposed what it held";
    EXPECT_TRUE(survivor.IsDisposed());
}

TEST(CompositeDisposableTest, FinishedSubscriptionsDoNotPileUp) {
    rx::CompositeDisposable bag;
    rx::Subject<int> subject;
    for (int i = 0; i < 100; ++i) {
        // First ends each subscription on the value sent right after it, so a bag that kept
        // finished handles would hold 100 by the end of the loop.
        subject.AsObservable().First().Subscribe([](int) {}).AddTo(bag);
        subject.OnNext(i);
    }
    EXPECT_EQ(bag.Count(), 0u);
    auto open = subject.Subscribe([](int) {}).AddTo(bag);
    EXPECT_EQ(bag.Count(), 1u);
}
