/*
 * Checks that a scene change is wrapped in a fade: the cover closes, the change runs once behind
 * it, and then a fader opens or is left alone. Which of these happens depends on whether the old
 * fader survives, so the scenes differ in their fader: open at 0, covered at 1, or none. Load runs
 * two frames after asking for a scene, so that its fader is ready before a transition is started.
 */
#include "game/scenes/SceneTransition.h"

#include <gtest/gtest.h>

#include "game/scenes/FadeManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace {

class SceneTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::RegisterScene("st-base", [](engine::Scene&) { game::AddFader(0); });
        engine::SceneManager::RegisterScene("st-other", [](engine::Scene&) { game::AddFader(1); });
        engine::SceneManager::RegisterScene("st-overlay", [](engine::Scene&) { engine::GameObject::Create("Overlay"); });
        engine::SceneManager::RegisterScene("st-bare", [](engine::Scene&) { engine::GameObject::Create("Nothing"); });
    }
    void Load(const char* name) {
        engine::SceneManager::LoadScene(name);
        runtime.RunFrames(2);
    }
    engine::Runtime runtime;
};

}  // namespace

TEST_F(SceneTransitionTest, AddingASceneRunsBetweenTheFadesAndTheSameFaderOpensAgain) {
    Load("st-base");
    engine::Ref<Transitioner> fader = FadeManager::Instance()->Transitioner();
    int changes = 0;
    // Minus one lies outside the cover's range of 0 to 1, so the value cannot pass for a real
    // reading if the change never runs.
    float rangeAtChange = -1;
    SceneTransition::Run([&] {
        ++changes;
        rangeAtChange = fader->GetComponent<TransitionerImage>()->Range();
        engine::SceneManager::LoadScene("st-overlay", engine::LoadSceneMode::Additive);
    });
    runtime.RunFrames(60);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rangeAtChange, 1.0f) << "the change happens behind a full cover";
    EXPECT_NE(engine::SceneManager::GetSceneByName("st-overlay"), nullptr);
    // An additive load leaves st-base and its fader in place, so the cover that closed is the one
    // that must open again, back to 0.
    ASSERT_TRUE(fader);
    EXPECT_EQ(fader->GetComponent<TransitionerImage>()->Range(), 0.0f);
}

TEST_F(SceneTransitionTest, ReplacingEveryScenePassesToTheNewScenesFader) {
    Load("st-base");
    SceneTransition::LoadScene("st-other");
    runtime.RunFrames(60);
    ASSERT_NE(engine::SceneManager::GetSceneByName("st-other"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("st-base"), nullptr);
    // The old fader went with st-base. The 1 here is the start value from AddFader(1), so the
    // transition has not gone on to open the new scene's cover.
    EXPECT_EQ(FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>()->Range(), 1.0f)
        << "the new scene keeps its own fader's start state";
}

TEST_F(SceneTransitionTest, SceneWithoutAFadeManagerFailsBeforeAnythingStarts) {
    Load("st-bare");
    engine::LogCapture log;
    bool changed = false;
    // The error comes out of Run itself. The frames that follow show that the change was not left
    // waiting to run later.
    EXPECT_THROW(SceneTransition::Run([&] { changed = true; }), engine::NullReferenceError);
    runtime.RunFrames(60);
    EXPECT_FALSE(changed);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), (std::vector<std::string>{"FadeManageris nothing"}));
}
