#include "platform/ui/Animator.h"

#include <limits>

#include "UiTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"

using engine::GameObject;
using ui::Animator;
using ui::AnimatorController;
using ui::ConditionMode;
using ui::Keyframe;
using ui::TrackProperty;

namespace {

// The popup of the answer window: Idle, opened by "Taped", then Check_yes or Check_no by "Answer".
std::shared_ptr<AnimatorController> PopupController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Taped", ui::AnimatorParameterType::Trigger);
    c->AddParameter("Answer", ui::AnimatorParameterType::Int);
    c->AddParameter("createDialog", ui::AnimatorParameterType::Bool);
    auto& layer = c->AddLayer("Base Layer");
    auto& idle = layer.AddState("Idle", 1.0f, true);
    auto& open = layer.AddState("Open", 0.5f);
    layer.AddState("Check_yes", 0.5f);
    auto& no = layer.AddState("Check_no", 0.25f);
    idle.transitions.push_back({.destination = "Open", .conditions = {{"Taped", ConditionMode::If}}});
    open.transitions.push_back({.destination = "Check_yes", .conditions = {{"Answer", ConditionMode::Equals, 1}}});
    open.transitions.push_back({.destination = "Check_no", .conditions = {{"Answer", ConditionMode::Equals, 2}}});
    no.transitions.push_back({.destination = "Idle", .hasExitTime = true, .exitTime = 1.0f});
    open.tracks.push_back({"", TrackProperty::Scale, {Keyframe::Scale(0, 0), Keyframe::Scale(0.5f, 1)}});
    return c;
}

class AnimatorTest : public uitest::UiTest {
protected:
    GameObject* go = MakeRect("Popup", MakeCanvas(), 0, 0, 100, 100);
    Animator* animator = go->AddComponent<Animator>();

    bool In(const std::string& state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST_F(AnimatorTest, NormalizedTimeCountsPassesWithoutWrapping) {
    animator->runtimeAnimatorController(PopupController());
    runtime.RunFrames(150);  // 2.5 s in the looping 1 s Idle state
    EXPECT_TRUE(In("Idle"));
    EXPECT_NEAR(Normalized(), 2.5f, 1e-3f);

    animator->Play("Check_yes", 0, 0);
    runtime.RunFrames(60);  // 1 s in a 0.5 s state that does not loop
    EXPECT_NEAR(Normalized(), 2.0f, 1e-3f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Check_yes"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Check_yes"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndTriggersAreUsedUp) {
    animator->runtimeAnimatorController(PopupController());
    animator->SetInteger("Answer", 0);
    animator->SetTrigger("Taped");
    runtime.Step();
    EXPECT_TRUE(In("Open"));

    animator->SetInteger("Answer", 2);
    runtime.Step();
    EXPECT_TRUE(In("Check_no"));
    runtime.RunFrames(14);
    EXPECT_TRUE(In("Check_no"));
    runtime.Step();  // 15 frames of 1/60 s: one full pass of 0.25 s
    EXPECT_TRUE(In("Idle"));
    // The trigger was spent by the first transition: Idle stays.
    runtime.RunFrames(5);
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, PlayByHashKeepsARunningStateUnlessAStartTimeIsGiven) {
    animator->runtimeAnimatorController(PopupController());
    animator->Play(Animator::StringToHash("Check_yes"));
    EXPECT_TRUE(In("Check_yes"));  // at once, before any frame
    runtime.RunFrames(15);
    animator->Play(Animator::StringToHash("Base Layer.Check_yes"));
    EXPECT_NEAR(Normalized(), 0.5f, 1e-3f);
    animator->Play("Check_yes", 0, 0.0f);
    EXPECT_FLOAT_EQ(Normalized(), 0);

    engine::LogCapture log;
    animator->Play("Nowhere");
    animator->SetBool("Missing", true);
    EXPECT_TRUE(In("Check_yes"));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Animator.GotoState: State could not be found",
                                        "Parameter 'Missing' does not exist."}));
}

TEST_F(AnimatorTest, TracksMoveTheirTargetsAndAdvanceWithScaledTime) {
    auto c = std::make_shared<AnimatorController>();
    auto& s = c->AddLayer("Base Layer").AddState("Location", 1.0f);
    auto* label = MakeImage("Label", go, 0, 0, 10, 10);
    go->AddComponent<ui::CanvasGroup>();
    s.tracks.push_back({"", TrackProperty::Alpha, {Keyframe::Alpha(0, 0), Keyframe::Alpha(1, 1)}});
    s.tracks.push_back({"Label", TrackProperty::Position, {Keyframe::Position(0, 0, 100), Keyframe::Position(1, 0, 0)}});
    s.tracks.push_back({"Label", TrackProperty::Color, {Keyframe::Rgba(0, ui::Color::black()), Keyframe::Rgba(1, ui::Color::white())}});
    s.tracks.push_back({"Label", TrackProperty::Alpha, {Keyframe::Alpha(0, 0.25f)}});
    animator->runtimeAnimatorController(c);

    engine::Time::timeScale(0.5f);
    runtime.RunFrames(60);  // one real second is half a second of game time
    EXPECT_NEAR(Normalized(), 0.5f, 1e-3f);
    EXPECT_NEAR(go->GetComponent<ui::CanvasGroup>()->alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(label->rectTransform()->anchoredPosition().y, 50, 1e-2f);
    // Later tracks of the same target win: the alpha track after the colour one.
    EXPECT_NEAR(label->color().r, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(label->color().a, 0.25f);

    engine::Time::timeScale(1);
    runtime.RunFrames(60);
    EXPECT_FLOAT_EQ(go->GetComponent<ui::CanvasGroup>()->alpha(), 1);  // held at the last key
}

class EventSink : public engine::Component {
public:
    std::vector<std::string> calls;
    void Awake() override {
        RegisterMessageHandler("AnswerJump", [this](const std::string& a) { calls.push_back("AnswerJump:" + a); });
    }
};

TEST_F(AnimatorTest, EventsReachTheObjectOncePerPass) {
    auto c = std::make_shared<AnimatorController>();
    auto& s = c->AddLayer("Base Layer").AddState("Blink", 0.5f, true);
    s.events.push_back({0.25f, "AnswerJump", "x"});
    auto* sink = go->AddComponent<EventSink>();
    animator->runtimeAnimatorController(c);
    runtime.RunFrames(60);  // two passes
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"AnswerJump:x", "AnswerJump:x"}));
}

TEST_F(AnimatorTest, AnObjectActivatedAgainStartsOver) {
    animator->runtimeAnimatorController(PopupController());
    animator->SetTrigger("Taped");
    runtime.RunFrames(10);
    EXPECT_TRUE(In("Open"));
    go->SetActive(false);
    runtime.RunFrames(10);  // an inactive animator does not advance
    go->SetActive(true);
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(Normalized(), 0);
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveFromWhereverTheLayerIs) {
    auto c = PopupController();
    c->layers[0].anyStateTransitions.push_back(
        {.destination = "Idle", .conditions = {{"createDialog", ConditionMode::If}}});
    animator->runtimeAnimatorController(c);
    animator->Play("Check_yes");
    animator->SetBool("createDialog", true);
    runtime.Step();
    EXPECT_TRUE(In("Idle"));
    runtime.RunFrames(3);  // no restart of Idle while the bool stays on
    EXPECT_NEAR(Normalized(), 3.0f / 60.0f, 1e-4f);
}

}  // namespace

TEST_F(AnimatorTest, AStateLeftStandingLetsTheFrameLoopRest) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    animator->runtimeAnimatorController(PopupController());
    // Idle loops over no moving track: nothing to draw or fire, so nothing asks for frames.
    runtime.RunFrames(2);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);

    // A trigger set between frames may take a transition in the next one.
    animator->SetTrigger("Taped");
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    runtime.Step();
    ASSERT_TRUE(In("Open"));
    // Open plays 0.5 s once, then one frame more so that readers see it pass its end.
    runtime.RunFrames(30);
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    runtime.Step();
    EXPECT_GT(Normalized(), 1.0f);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);

    // Check_no goes back to Idle by exit time: frames run until the transition has been taken.
    animator->SetInteger("Answer", 2);
    runtime.RunFrames(20);
    EXPECT_TRUE(In("Idle"));
    EXPECT_EQ(runtime.IdleSeconds(), kNever);
}

// A looping state asks for the frame of its next change, not for every frame: a blink that holds
// its alpha between flips lets the loop sleep until the flip, a fade needs every frame, and
// stopped game time (the game paused) moves nothing.
TEST_F(AnimatorTest, ALoopAsksOnlyForTheFramesInWhichItChanges) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    auto c = std::make_shared<AnimatorController>();
    auto& layer = c->AddLayer("Base Layer");
    auto& blink = layer.AddState("Blink", 1.0f, true);
    blink.tracks.push_back({"",
                            TrackProperty::Alpha,
                            {Keyframe::Alpha(0, 1), Keyframe::Alpha(0.6f, 1),
                             Keyframe::Alpha(0.6f, 0), Keyframe::Alpha(1.0f, 0)}});
    // Scaled to 1 the whole pass: a track that ends where the next pass starts never changes.
    blink.tracks.push_back(
        {"", TrackProperty::Scale, {Keyframe::Scale(0, 1), Keyframe::Scale(1, 1)}});
    auto& pulse = layer.AddState("Pulse", 1.0f, true);
    pulse.tracks.push_back(
        {"", TrackProperty::Alpha, {Keyframe::Alpha(0, 0.5f), Keyframe::Alpha(1, 1)}});
    auto& tick = layer.AddState("Tick", 1.0f, true);
    tick.events.push_back({0.25f, "OnTick", ""});
    auto* group = go->AddComponent<ui::CanvasGroup>();
    animator->runtimeAnimatorController(c);
    runtime.RunFrames(2);

    // The next change lands where the state's time plus the rest adds up to the flip.
    struct Case {
        int frames;  // run before looking
        float alpha;
        double nextChange;  // in state seconds since the state began
    } blinkCases[] = {{0, 1, 0.6}, {36, 0, 1.0}, {30, 1, 1.6}};
    for (const Case& k : blinkCases) {
        SCOPED_TRACE(k.nextChange);
        runtime.RunFrames(k.frames);
        const double now = Normalized();
        EXPECT_FLOAT_EQ(group->alpha(), k.alpha);
        EXPECT_NEAR(now + runtime.IdleSeconds(), k.nextChange, 1e-4);
    }
    // At half speed the same rest takes twice as long.
    animator->speed(0.5f);
    runtime.Step();
    EXPECT_NEAR(runtime.IdleSeconds(), (1.6 - Normalized()) * 2, 1e-3);
    animator->speed(1);

    animator->Play("Pulse");
    runtime.RunFrames(2);
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    engine::Time::timeScale(0);
    runtime.RunFrames(2);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);
    engine::Time::timeScale(1);

    animator->Play("Tick");
    runtime.RunFrames(2);
    EXPECT_NEAR(Normalized() + runtime.IdleSeconds(), 0.25, 1e-4);
}
