/*
 * Checks a component singleton that adopts an instance found in a scene or else creates a game
 * object for one. A probe component counts init and destroy calls in static fields, and the
 * fixture registers one scene with the probe and one without it. The tests load scenes or destroy
 * objects, step the runtime, and then ask for the instance again. A created instance outlives
 * scene changes, while an adopted one goes with its scene.
 */
#include "framework/SingletonMono.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace lumoratest {

// The counters are static so that they can still be read after the component is gone. SetUp resets
// them for each test.
class MonoProbe : public com::quennel::lumora::SingletonMono<MonoProbe> {
public:
    static inline int initCalls = 0;
    static inline int destroyCalls = 0;
    static inline bool instanceEmptyInOwnDestroy = false;
    void OnSingletonInit() override { ++initCalls; }

protected:
    void OnDestroy() override {
        // The base call must come first: it empties the shared instance reference, and the flag
        // below records that this has happened.
        SingletonMono<MonoProbe>::OnDestroy();
        ++destroyCalls;
        instanceEmptyInOwnDestroy = !mInstance;
    }
};

}  // namespace lumoratest

using lumoratest::MonoProbe;
using namespace engine;

namespace {

// Searches the loaded scenes by exact name. The comparison adds 0 or 1 for each object.
int CountObjectsNamed(const std::string& name) {
    int n = 0;
    for (Scene* scene : Runtime::Current().LoadedScenes()) {
        for (GameObject* go : scene->GetAllGameObjects()) n += go->name() == name;
    }
    return n;
}

class SingletonMonoTest : public ::testing::Test {
protected:
    void SetUp() override {
        MonoProbe::initCalls = 0;
        MonoProbe::destroyCalls = 0;
        MonoProbe::instanceEmptyInOwnDestroy = false;
        SceneManager::RegisterScene("mono-empty", [](Scene&) { GameObject::Create("filler"); });
        SceneManager::RegisterScene("mono-placed", [](Scene&) {
            GameObject::Create("placed")->AddComponent<MonoProbe>();
        });
    }
    // Built with the fixture, so it exists before SetUp registers the scenes, and each test gets
    // its own.
    Runtime runtime;
};

}  // namespace

TEST_F(SingletonMonoTest, AComponentAlreadyInTheSceneIsUsedAsItIs) {
    SceneManager::LoadScene("mono-placed");
    runtime.Step();
    MonoProbe& probe = MonoProbe::Instance();
    EXPECT_EQ(probe.gameObject()->name(), "placed");
    // The init hook belongs to the creation path, so adopting a placed component leaves the count
    // at 0.
    EXPECT_EQ(MonoProbe::initCalls, 0);
    EXPECT_EQ(CountObjectsNamed("[Singleton]MonoProbe"), 0);
}

TEST_F(SingletonMonoTest, MissingComponentGetsOneObjectThatSurvivesSceneChanges) {
    MonoProbe& made = MonoProbe::Instance();
    EXPECT_EQ(&MonoProbe::Instance(), &made);
    EXPECT_EQ(MonoProbe::initCalls, 1);
    EXPECT_EQ(made.gameObject()->name(), "[Singleton]MonoProbe");
    EXPECT_EQ(CountObjectsNamed("[Singleton]MonoProbe"), 1);

    SceneManager::LoadScene("mono-empty");
    // The scene change takes effect here. The same address, a single named object and no destroy
    // call show that the instance survived and was not rebuilt.
    runtime.Step();
    EXPECT_EQ(CountObjectsNamed("[Singleton]MonoProbe"), 1);
    EXPECT_EQ(&MonoProbe::Instance(), &made);
    EXPECT_EQ(MonoProbe::destroyCalls, 0);
}

TEST_F(SingletonMonoTest, DestroyedComponentIsReplacedByAFreshObject) {
    // This reference turns false once the component is destroyed, which a plain C++ reference
    // could not show. The ID is copied beforehand because it cannot be read from a destroyed
    // component.
    Ref<MonoProbe> first(&MonoProbe::Instance());
    const int firstId = first->GetInstanceID();
    Object::Destroy(first->gameObject());
    runtime.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(MonoProbe::destroyCalls, 1);
    EXPECT_TRUE(MonoProbe::instanceEmptyInOwnDestroy);

    MonoProbe& second = MonoProbe::Instance();
    // Compares IDs and not addresses, since new memory may reuse the old address.
    EXPECT_NE(second.GetInstanceID(), firstId);
    EXPECT_EQ(MonoProbe::initCalls, 2);
    EXPECT_EQ(CountObjectsNamed("[Singleton]MonoProbe"), 1);
}

TEST_F(SingletonMonoTest, AFoundComponentGoesWithItsSceneAndTheNextInstanceMakesOne) {
    SceneManager::LoadScene("mono-placed");
    runtime.Step();
    Ref<MonoProbe> placed(&MonoProbe::Instance());
    SceneManager::LoadScene("mono-empty");
    runtime.Step();
    EXPECT_FALSE(placed);
    EXPECT_EQ(MonoProbe::Instance().gameObject()->name(), "[Singleton]MonoProbe");
    // Just the created instance ran the init hook; the placed one added nothing.
    EXPECT_EQ(MonoProbe::initCalls, 1);
}
