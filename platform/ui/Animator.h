#pragma once
// Plays an AnimatorController on its object: one current state per layer, parameters set by game
// code, transitions taken when their conditions hold. Advanced once per frame by the scaled
// frame time (times `speed`) in the LateUpdate phase, after the components' own LateUpdate;
// tracks are applied right after each advance.
//
// Play switches at once: GetCurrentAnimatorStateInfo reads the new state straight after the call.
// A re-enabled animator (its object activated again) starts over from the default states.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/AnimatorStateInfo.h"

namespace ui {

class Animator : public engine::Component {
public:
    Animator();
    ~Animator() override;

    // Stable 32-bit hash of a state or parameter name, as the full-path and short-name hashes use.
    static int StringToHash(const std::string& name);

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    float speed() const { return speed_; }
    void speed(float value) { speed_ = value; }
    int layerCount() const;

    // Plays a state by name (short or "Layer.State") or by either hash. layer -1: the first layer
    // that has the state. normalizedTime: where to start; left out, a state that is already
    // playing goes on and any other starts from 0. Unknown states log a warning.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // A default info (hashes 0) for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // Advances by `deltaTime` seconds now (what the frame loop does each frame).
    void Advance(float deltaTime);
    // Back to the default states and parameter values.
    void Rebind();

    void OnEnable() override;

    // The frame loop's step: every active, enabled animator by the scaled frame time.
    static void AdvanceAll(float deltaTime);

    static constexpr float kKeepTime = -1e30f;

private:
    struct LayerState {
        int state = -1;   // index into the layer's states
        double time = 0;  // seconds in the state; double so that 15 frames of 1/60 s make 0.25 s
    };
    struct ParamValue {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };

    const AnimatorState* StateOf(int layer) const;
    static float LengthOf(const AnimatorState& s) { return s.length > 0 ? s.length : 1.0f; }
    bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
    void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
    bool TryTransitions(int layer);
    void Enter(int layer, int state, double seconds);
    void FireEvents(const AnimatorState& s, double from, double to);
    void Apply(const AnimatorState& s, double seconds);
    ParamValue* Param(const std::string& name, AnimatorParameterType expected, bool warn);
    const ParamValue* Param(const std::string& name, AnimatorParameterType expected) const;
    engine::GameObject* TrackTarget(const std::string& path);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::map<std::string, ParamValue> params_;
    std::map<std::string, engine::Ref<engine::GameObject>> targets_;
    float speed_ = 1;
    bool enabledBefore_ = false;
};

}  // namespace ui
