#pragma once
// An animation state machine as data, built in code by the scene or prefab that uses it:
//
//   auto controller = std::make_shared<ui::AnimatorController>();
//   controller->AddParameter("Taped", ui::AnimatorParameterType::Trigger);
//   auto& layer = controller->AddLayer("Base Layer");
//   auto& idle = layer.AddState("Idle", 1.0f);
//   auto& open = layer.AddState("Open", 0.25f);
//   open.tracks.push_back({"Popup", ui::TrackProperty::Scale,
//                          {ui::Keyframe::Scale(0, 0.5f), ui::Keyframe::Scale(0.25f, 1.0f)}});
//   idle.transitions.push_back({.destination = "Open", .conditions = {{"Taped", ui::ConditionMode::If}}});
//
// A layer starts in its default state (the first one added unless set). States have a length in
// seconds (anything not above 0 counts as 1 s) and keyframed tracks; looping states repeat their
// tracks, the others hold the last key. Transitions switch at once (no cross-fade).

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/Color.h"

namespace ui {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If/IfNot test a bool or a trigger; the others compare an int or float with the threshold.
struct AnimatorCondition {
    std::string parameter{};
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string destination{};
    // With exit time, the transition waits until the state's normalised time reaches exitTime
    // (and its conditions hold). A transition with neither exit time nor conditions fires at once.
    bool hasExitTime = false;
    float exitTime = 1;
    std::vector<AnimatorCondition> conditions{};
    // Any-state transitions only: may it restart the state that is already playing?
    bool canTransitionToSelf = false;
};

enum class TrackProperty {
    Alpha,     // CanvasGroup alpha on the target, else its Graphic's colour alpha (x)
    Scale,     // Transform local scale (x, y, z)
    Position,  // RectTransform anchored position (x, y), else Transform local position (x, y, z)
    Color,     // Graphic colour (x, y, z, w = r, g, b, a)
};

struct Keyframe {
    float time = 0;  // seconds into the state
    float x = 0, y = 0, z = 0, w = 0;

    static Keyframe Alpha(float t, float alpha) { return {t, alpha, 0, 0, 0}; }
    static Keyframe Scale(float t, float s) { return {t, s, s, s, 0}; }
    static Keyframe Scale(float t, float sx, float sy, float sz) { return {t, sx, sy, sz, 0}; }
    static Keyframe Position(float t, float px, float py, float pz = 0) { return {t, px, py, pz, 0}; }
    static Keyframe Rgba(float t, const ui::Color& c) { return {t, c.r, c.g, c.b, c.a}; }
};

struct AnimationTrack {
    // Object path below the animator's object ("" for the object itself), as Transform::Find reads it.
    std::string path{};
    TrackProperty property = TrackProperty::Alpha;
    std::vector<Keyframe> keys{};  // in time order; sampled linearly
};

// Sends `functionName` (with `argument`) to the animator's object when the state's time passes
// `time` seconds, as GameObject::SendMessage does.
struct AnimationEvent {
    float time = 0;
    std::string functionName{};
    std::string argument{};
};

struct AnimatorState {
    std::string name{};
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<AnimationTrack> tracks{};
    std::vector<AnimationEvent> events{};
    std::vector<AnimatorTransition> transitions{};
};

struct AnimatorLayer {
    std::string name{};
    // A deque: references from AddState stay valid as more states are added.
    std::deque<AnimatorState> states{};
    std::string defaultState{};  // empty: the first state
    std::vector<AnimatorTransition> anyStateTransitions{};

    AnimatorState& AddState(std::string stateName, float length, bool loop = false);
    AnimatorState* FindState(const std::string& stateName);
    const AnimatorState* FindState(const std::string& stateName) const;
};

class AnimatorController {
public:
    std::deque<AnimatorLayer> layers{};
    std::deque<AnimatorParameter> parameters{};

    AnimatorLayer& AddLayer(std::string name);
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    const AnimatorParameter* FindParameter(const std::string& name) const;
};

}  // namespace ui
