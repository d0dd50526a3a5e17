/*
 * Checks the frame loop: the order of component callbacks, when destruction takes effect,
 * activation, time scaling, lookup and hooks. Each test builds its own Runtime, creates objects in
 * it and advances it frame by frame. Callback order is read from a journal of strings filled by
 * recorders, and other effects from small components or from Ref handles, which turn empty when
 * their object goes.
 */
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

using namespace engine;
using enginetest::AddRecorder;
using enginetest::Recorder;

namespace {

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Counts its frames, so a test can tell whether updates still reach it.
class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

}  // namespace

TEST(RuntimeTest, LifecycleRunsInFrameOrder) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still reports
    Runtime runtime;
    auto* go = GameObject::Create("a");
    // Deferred Awake does not apply outside builders: Awake and OnEnable run inside AddComponent.
    AddRecorder(go, journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();

    int hookFrame = 0;
    runtime.AddHook(FramePhase::Render, [&] { journal.push_back("render"); hookFrame = Time::frameCount(); });
    runtime.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "render"}));
    EXPECT_EQ(hookFrame, 1);

    journal.clear();
    // Asked for between frames, yet the object still gets the whole next frame. Its OnDisable and
    // OnDestroy come after the render hook.
    Object::Destroy(go);
    runtime.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate", "render", "a.OnDisable", "a.OnDestroy"}));
}

TEST(RuntimeTest, DestroyedObjectsReadAsEmptyFromTheEndOfTheFrame) {
    Runtime runtime;
    auto* go = GameObject::Create("victim");
    // The checks after the step need handles that notice the object is gone, which the bare
    // pointer go cannot do.
    Ref<GameObject> ref(go);
    Ref<Counter> counter(go->AddComponent<Counter>());
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    runtime.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(counter);
    EXPECT_TRUE(ref == nullptr);
    // Using an empty Ref throws an error that can be caught, both through the arrow and through
    // the star.
    EXPECT_THROW(ref->name(), NullReferenceError);
    EXPECT_THROW(*counter, NullReferenceError);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

TEST(RuntimeTest, DelayedDestroyWaitsForGameTime) {
    Runtime runtime;
    Ref<GameObject> ref(GameObject::Create("later"));
    Object::Destroy(ref.Get(), 0.5f);
    runtime.RunFrames(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(ref);
    // The thirtieth frame brings the time to 30/60 = 0.5 s, and reaching the delay is enough.
    runtime.RunFrames(1);
    EXPECT_FALSE(ref);
}

TEST(RuntimeTest, DestroyingAParentTakesItsChildrenAndDestroyingAComponentOnlyItself) {
    Runtime runtime;
    auto* parent = GameObject::Create("parent");
    Ref<GameObject> child(GameObject::Create("child", parent));
    Ref<Counter> part(parent->AddComponent<Counter>());
    // The component goes first, while its parent is still alive to be asked whether it has one.
    Object::Destroy(part.Get());
    runtime.Step();
    EXPECT_FALSE(part);
    EXPECT_TRUE(child);
    EXPECT_EQ(parent->GetComponent<Counter>(), nullptr);
    Object::Destroy(parent);
    runtime.Step();
    EXPECT_FALSE(child);
}

TEST(RuntimeTest, AThrowingComponentIsLoggedByNameAndTheFrameGoesOn) {
    Runtime runtime;
    LogCapture log;
    // Made before the counter, so that the counter's updates show the frame carrying on past the
    // exception.
    GameObject::Create("bad")->AddComponent<Thrower>();
    auto* good = GameObject::Create("good")->AddComponent<Counter>();
    runtime.RunFrames(2);
    EXPECT_EQ(good->updates, 2);
    auto errors = log.Texts(LogLevel::Error);
    // Two frames, two errors: a component that throws is not switched off but called again in the
    // next frame.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Thrower.Update on 'bad' threw: boom");
}

TEST(RuntimeTest, InactiveObjectsWaitForActivationAndDeactivationDisables) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still reports
    Runtime runtime;
    auto* parent = GameObject::Create("p");
    // Must come before the recorder is added; on an active object Awake would already run inside
    // AddComponent.
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent);
    AddRecorder(child, journal);
    runtime.Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set. Only the parent keeps it inactive, so activating the parent
    // is enough to wake it.
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    runtime.Step();
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "c.OnDisable");
    journal.clear();
    runtime.Step();
    EXPECT_TRUE(journal.empty());
}

TEST(RuntimeTest, TimeScaleScalesDeltaButNotUnscaledTime) {
    Runtime runtime;
    runtime.RunFrames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    Time::timeScale(0.5f);
    runtime.RunFrames(60);
    // Sixty more frames at half scale add 60 * 1/60 * 0.5 = 0.5 s of game time and a full second
    // of unscaled time. The tolerance allows for rounding in the sums.
    EXPECT_NEAR(Time::time(), 1.5, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Runtime::kFixedStep * 0.5f);
    EXPECT_EQ(Time::frameCount(), 120);
}

TEST(RuntimeTest, FindWalksLoadedScenesInCreationOrderAndSkipsInactive) {
    Runtime runtime;
    auto* first = GameObject::Create("x");
    first->AddComponent<Counter>();
    auto* second = GameObject::Create("x");
    auto* c2 = second->AddComponent<Counter>();
    // The first object would win by creation order, so finding the second shows that inactive ones
    // are passed over, both by type and by name.
    first->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Counter>(), c2);
    EXPECT_EQ(GameObject::Find("x"), second);
    auto* child = GameObject::Create("leaf", GameObject::Create("root"));
    // A slash in the name walks from parent to child.
    EXPECT_EQ(GameObject::Find("root/leaf"), child);
    EXPECT_EQ(GameObject::Find("root/none"), nullptr);
}

TEST(RuntimeTest, HooksMayRemoveThemselvesDuringTheWalk) {
    Runtime runtime;
    int calls = 0;
    // Declared ahead of the hook and captured by reference: the hook reads it only when called,
    // and by then AddHook has stored the real id.
    int id = 0;
    id = runtime.AddHook(FramePhase::LateUpdate, [&] {
        ++calls;
        runtime.RemoveHook(id);
    });
    runtime.RunFrames(3);
    EXPECT_EQ(calls, 1);
}
