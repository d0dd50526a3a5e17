/*
 * Checks how scenes and prefabs are built from registered functions, and when scenes come and go.
 * The fixture registers two scenes whose builders create objects that report to a journal. Tests
 * ask for a load or an unload, step the Runtime so that the change happens, then compare the
 * loaded names, the active scene and the journal. A further concern is that Awake runs only after
 * a builder has filled in a component's fields.
 */
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Runtime.h"

using namespace engine;

namespace {

// Reads a field in Awake that the builder sets after AddComponent, as a scene file would.
struct Wired : Component {
    std::string label;
    std::string seenInAwake;
    // Keeps what label held at this moment. Had Awake run inside AddComponent, it would have
    // copied the label before the builder set it.
    void Awake() override { seenInAwake = label; }
};

// Keeps the manager's own order, so the comparisons below check the order of the scenes as well as
// their names.
std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (Scene* s : SceneManager::GetLoadedScenes()) names.push_back(s->name());
    return names;
}

class SceneManagerTest : public ::testing::Test {
protected:
    // Runs before the test body creates its Runtime, so the registrations must outlast that
    // construction.
    void SetUp() override {
        SceneManager::RegisterScene("one", [this](Scene&) {
            auto* w = GameObject::Create("wired")->AddComponent<Wired>();
            w->label = "set by the builder";
            enginetest::AddRecorder(GameObject::Create("one-object"), journal);
        });
        SceneManager::RegisterScene("two", [this](Scene&) {
            enginetest::AddRecorder(GameObject::Create("two-object"), journal);
        });
    }
    // A member of the fixture, and so it outlives the Runtime local to each test, whose teardown
    // can still make recorders report here.
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(SceneManagerTest, SingleLoadReplacesScenesAtTheEndOfTheFrameAndKeepsSurvivors) {
    Runtime runtime;
    auto* survivor = GameObject::Create("keeper");
    Object::DontDestroyOnLoad(survivor);
    Ref<GameObject> keeper(survivor);
    std::vector<std::string> loaded;
    int id = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });

    SceneManager::LoadScene("one");
    // LoadScene only asks for the change; nothing is loaded until the step below ends its frame.
    EXPECT_TRUE(loaded.empty());
    runtime.Step();
    EXPECT_EQ(loaded, (std::vector<std::string>{"one"}));
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "one");
    EXPECT_EQ(GameObject::Find("wired")->GetComponent<Wired>()->seenInAwake, "set by the builder");
    // Awake and OnEnable ran during the load, Start waits for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"one-object.Awake", "one-object.OnEnable"}));

    SceneManager::LoadScene("two");
    runtime.Step();
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(GameObject::Find("one-object"), nullptr);
    EXPECT_TRUE(keeper);
    // A survivor is moved to a scene of its own, which the list of loaded names leaves out, as the
    // comparison above shows.
    EXPECT_EQ(keeper->scene()->name(), SceneManager::kDontDestroyOnLoad);
    // The callback writes to a local of this test, so it has to be removed before that local goes.
    SceneManager::RemoveSceneLoaded(id);
}

TEST_F(SceneManagerTest, AdditiveAndAsyncLoadsAndUnloads) {
    Runtime runtime;
    SceneManager::LoadScene("one");
    runtime.Step();
    // Asked for during a frame: a sync load would be there at the end of it, an async one
    // finishes at the end of the next.
    std::shared_ptr<AsyncOperation> op;
    bool completed = false;
    int hook = runtime.AddHook(FramePhase::Routines, [&] {
        op = SceneManager::LoadSceneAsync("two", LoadSceneMode::Additive);
        op->OnCompleted([&] { completed = true; });
    });
    runtime.Step();
    // Left in place, the hook would ask for a second load in the next frame and replace op.
    runtime.RemoveHook(hook);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"one"}));
    runtime.Step();
    EXPECT_TRUE(completed);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"one", "two"}));
    // An additive load leaves the active scene as it was. Only when that scene is unloaded does
    // the remaining one take its place.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "one");

    auto unload = SceneManager::UnloadSceneAsync("one");
    runtime.RunFrames(2);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "two");
}

TEST_F(SceneManagerTest, UnknownScenesAndPrefabsAreLoggedNotFatal) {
    Runtime runtime;
    LogCapture log;
    SceneManager::LoadScene("nowhere");
    runtime.Step();
    EXPECT_TRUE(log.Contains("Scene 'nowhere' couldn't be loaded"));
    // An unknown prefab gives a null pointer besides the logged message, so callers have to check
    // the result.
    EXPECT_EQ(Prefabs::Instantiate("Prefabs/None"), nullptr);
    EXPECT_TRUE(log.Contains("Prefab 'Prefabs/None' is not registered."));
}

TEST_F(SceneManagerTest, PrefabsBuildUnderTheirParentWithDeferredAwake) {
    Runtime runtime;
    // The builder receives the parent and must pass it on to Create itself, then return the object
    // it made.
    Prefabs::Register("Prefabs/Label", [](Transform* parent) {
        auto* go = GameObject::Create("Label", parent);
        // The label is set only after AddComponent returns, so seeing it in Awake shows that Awake
        // waits for the builder to finish.
        go->AddComponent<Wired>()->label = "prefab field";
        return go;
    });
    auto* parent = GameObject::Create("Canvas");
    GameObject* made = Prefabs::Instantiate("Prefabs/Label", parent->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    EXPECT_EQ(made->GetComponent<Wired>()->seenInAwake, "prefab field");
}
