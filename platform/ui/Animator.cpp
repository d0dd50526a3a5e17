/*
 * Plays an AnimatorController's states on an object and its children. Each layer holds a state
 * index and the seconds spent in it; parameters are shared by all layers. AdvanceAll steps the
 * active animators of a global registry: Advance moves each layer's time, sends the events passed
 * and tries transitions, then applies the tracks of the resulting states. It also tells the
 * runtime how soon another frame is needed, so standing animations cost none. Setters and Play ask
 * for a frame at once, because a resting loop would not notice the change.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRuntime.h"

namespace ui {

namespace {

// Holds raw pointers without owning them: the constructor adds each animator and the destructor
// removes it.
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> animators;
    return animators;
}

std::string FullPath(const AnimatorLayer& layer, const AnimatorState& state) { return layer.name + "." + state.name; }

// Needs at least one key, with the keys in time order. Times outside the range hold the first or
// last key; between two keys the values are linear. From 0 at time 0 to 1 at time 2, t = 0.5 gives
// f = 0.25 and so 0.25.
Keyframe Sample(const std::vector<Keyframe>& keys, float t) {
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        // The strict comparison makes two keys at the same time a step: at exactly that time this
        // pair is passed over and the later key's value counts.
        if (t < b.time) {
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return {t, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
        }
    }
    return keys.back();
}

}  // namespace

Animator::Animator() {
    Registry().push_back(this);
    UiRuntime::EnsureInstalled();
}

Animator::~Animator() { std::erase(Registry(), this); }

int Animator::StringToHash(const std::string& name) {
    // FNV-1a, 32 bits.
    std::uint32_t h = 2166136261u;
    // Unsigned, so that bytes above 127 hash alike whether or not plain char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // State indices, parameters and cached targets belong to the old controller and must not
    // outlive it.
    Rebind();
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

void Animator::Rebind() {
    layers_.clear();
    params_.clear();
    targets_.clear();
    if (!controller_) return;
    for (const AnimatorLayer& layer : controller_->layers) {
        LayerState ls;
        if (!layer.states.empty()) {
            // The first state is the start when no name matches the default; among equal names the
            // last one wins.
            ls.state = 0;
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == layer.defaultState) ls.state = static_cast<int>(i);
            }
        }
        // Pushed for empty layers too, so that layers_ and the controller's layers share their
        // indices.
        layers_.push_back(ls);
    }
    for (const AnimatorParameter& p : controller_->parameters) {
        params_[p.name] = ParamValue{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    }
}

void Animator::OnEnable() {
    // An object activated again plays from the start, as when it first appeared.
    if (enabledBefore_) Rebind();
    // The first enabling does not rebind, so parameters set and states played before it are kept.
    enabledBefore_ = true;
}

// Gives nullptr without a controller, for a layer out of range or for a layer with no state. The
// pointer leads into the controller and is good only while that is held.
const AnimatorState* Animator::StateOf(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
    int s = layers_[static_cast<std::size_t>(layer)].state;
    if (s < 0) return nullptr;
    return &controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)];
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

// The hash may be of the short name or of "Layer.State". A negative layer searches them all, and
// only the first match is entered. Without a controller or a match, nothing changes except for the
// warning.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (controller_) {
        for (std::size_t l = 0; l < controller_->layers.size(); ++l) {
            if (layer >= 0 && static_cast<std::size_t>(layer) != l) continue;
            const AnimatorLayer& L = controller_->layers[l];
            for (std::size_t s = 0; s < L.states.size(); ++s) {
                const AnimatorState& st = L.states[s];
                if (StringToHash(st.name) != stateNameHash && StringToHash(FullPath(L, st)) != stateNameHash) continue;
                int li = static_cast<int>(l), si = static_cast<int>(s);
                // With kKeepTime a state that is already playing goes on undisturbed; another one
                // starts from 0.
                if (normalizedTime == kKeepTime) {
                    if (layers_[l].state != si) Enter(li, si, 0);
                } else {
                    // Normalised time is a fraction of the length: 0.5 in a state of 2 seconds
                    // enters it at 1 second.
                    Enter(li, si, normalizedTime * LengthOf(st));
                }
                return;
            }
        }
    }
    engine::Debug::LogWarning("Animator.GotoState: State could not be found");
}

// Switches at once, without blending. State and time are replaced together, so the old state's
// time never carries over.
void Animator::Enter(int layer, int state, double seconds) {
    layers_[static_cast<std::size_t>(layer)] = LayerState{state, seconds};
    engine::Runtime::WakeWithin(0);
}

Animator::ParamValue* Animator::Param(const std::string& name, AnimatorParameterType expected, bool warn) {
    auto it = params_.find(name);
    // A parameter of another type counts as missing, so SetBool cannot set a trigger.
    if (it == params_.end() || it->second.type != expected) {
        if (warn) engine::Debug::LogWarning("Parameter '" + name + "' does not exist.");
        return nullptr;
    }
    return &it->second;
}

const Animator::ParamValue* Animator::Param(const std::string& name, AnimatorParameterType expected) const {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.type != expected) return nullptr;
    return &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    // The trigger stays set until a transition uses it, ResetTrigger clears it or Rebind restores
    // the defaults.
    if (auto* p = Param(name, AnimatorParameterType::Trigger, true)) p->b = true;
    engine::Runtime::WakeWithin(0);  // a transition may wait for it
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger, true)) p->b = false;
    engine::Runtime::WakeWithin(0);  // a transition may wait for it
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool, true)) p->b = value;
    engine::Runtime::WakeWithin(0);  // a transition may wait for it
}
bool Animator::GetBool(const std::string& name) const {
    const auto* p = Param(name, AnimatorParameterType::Bool);
    return p && p->b;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int, true)) p->i = value;
    engine::Runtime::WakeWithin(0);  // a transition may wait for it
}
int Animator::GetInteger(const std::string& name) const {
    const auto* p = Param(name, AnimatorParameterType::Int);
    return p ? p->i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float, true)) p->f = value;
    engine::Runtime::WakeWithin(0);  // a transition may wait for it
}
float Animator::GetFloat(const std::string& name) const {
    const auto* p = Param(name, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* st = StateOf(layer);
    if (!st) return info;
    const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(layer)];
    float len = LengthOf(*st);
    info.fullPathHash = StringToHash(FullPath(L, *st));
    info.shortNameHash = StringToHash(st->name);
    info.length = len;
    // Not wrapped for loops: 5 seconds in a looping state of 2 seconds read as 2.5, where the
    // whole part counts finished passes.
    info.normalizedTime = static_cast<float>(layers_[static_cast<std::size_t>(layer)].time / len);
    info.speed = st->speed;
    info.loop = st->loop;
    return info;
}

// Matches names as Play does, so a hash found here can be played on the same layer.
bool Animator::HasState(int layer, int stateHash) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(layer)];
    return std::any_of(L.states.begin(), L.states.end(), [&](const AnimatorState& s) {
        return StringToHash(s.name) == stateHash || StringToHash(FullPath(L, s)) == stateHash;
    });
}

// All conditions must hold, and an empty list holds. An unknown parameter fails every mode, IfNot
// included.
bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    for (const AnimatorCondition& c : conditions) {
        auto it = params_.find(c.parameter);
        if (it == params_.end()) return false;
        const ParamValue& p = it->second;
        // Integers are compared as floats because thresholds are floats; bools and triggers share
        // the flag.
        float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool flag = p.b;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = flag; break;
            case ConditionMode::IfNot: ok = !flag; break;
            case ConditionMode::Greater: ok = value > c.threshold; break;
            case ConditionMode::Less: ok = value < c.threshold; break;
            case ConditionMode::Equals: ok = value == c.threshold; break;
            case ConditionMode::NotEqual: ok = value != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only once the whole list has held, so a trigger is not used up by a transition that
// another condition blocks.
void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
    for (const AnimatorCondition& c : conditions) {
        auto it = params_.find(c.parameter);
        if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
    }
}

// Takes at most one transition, the first that passes: those from any state go before the current
// state's own, each group in list order. Returns whether a state was entered.
bool Animator::TryTransitions(int layer) {
    const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(layer)];
    const AnimatorState* current = StateOf(layer);
    if (!current) return false;
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    // Counts whole passes as well, so in a loop an exit time of 0.75 is met from there on and not
    // just late in each pass.
    double normalized = ls.time / LengthOf(*current);
    auto attempt = [&](const AnimatorTransition& t, bool anyState) {
        int dest = -1;
        for (std::size_t i = 0; i < L.states.size(); ++i) {
            if (L.states[i].name == t.destination) dest = static_cast<int>(i);
        }
        // A destination that names no state of this layer disables the transition.
        if (dest < 0) return false;
        // Without this test a condition that stays true would restart the state on every frame.
        if (anyState && dest == ls.state && !t.canTransitionToSelf) return false;
        if (t.hasExitTime && normalized < t.exitTime) return false;
        if (!ConditionsHold(t.conditions)) return false;
        ConsumeTriggers(t.conditions);
        Enter(layer, dest, 0);
        return true;
    };
    for (const AnimatorTransition& t : L.anyStateTransitions) {
        if (attempt(t, true)) return true;
    }
    for (const AnimatorTransition& t : current->transitions) {
        if (attempt(t, false)) return true;
    }
    return false;
}

// Sends the events in the span after `from` up to and including `to`, so that one on a frame
// boundary is sent once. Standing still or playing backwards sends none.
void Animator::FireEvents(const AnimatorState& s, double from, double to) {
    if (s.events.empty() || to <= from) return;
    const double len = LengthOf(s);
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : s.events) {
        // An event at time 0 would fall outside the open start of the span, so a step starting at
        // 0 includes it.
        auto passes = [&](double t) { return (t > from || (from == 0 && t == 0)) && t <= to; };
        if (!s.loop) {
            if (passes(e.time)) due.push_back(&e);
            continue;
        }
        // A long step over a looping state can pass the same event more than once.
        long first = static_cast<long>(std::floor(from / len));
        // With length 2 and an event at 0.5, a step from 1.0 to 4.6 checks passes 0 to 2, at 0.5,
        // 2.5 and 4.5, and the event is due twice.
        long last = static_cast<long>(std::floor(to / len));
        // The cap bounds the work when one step covers a huge number of passes.
        for (long k = first; k <= last && k - first < 1000; ++k) {
            if (passes(static_cast<double>(k) * len + e.time)) due.push_back(&e);
        }
    }
    // Sent in the order of the event list, which is not necessarily the order of their times.
    for (const AnimationEvent* e : due) gameObject()->SendMessage(e->functionName, e->argument);
}

// An empty path means the animator's own object. Found targets are cached until Rebind, even if
// the child is moved or renamed meanwhile; a missing one is searched for again on each call, so it
// may appear later.
engine::GameObject* Animator::TrackTarget(const std::string& path) {
    if (path.empty()) return gameObject();
    auto it = targets_.find(path);
    if (it != targets_.end() && it->second) return it->second.Get();
    engine::Transform* t = transform()->Find(path);
    engine::GameObject* go = t ? t->gameObject() : nullptr;
    targets_[path] = go;
    return go;
}

void Animator::Apply(const AnimatorState& s, double seconds) {
    const double len = LengthOf(s);
    // A loop wraps, so 5 seconds of a 2 second state sample at 1; a one-shot state stays on its
    // end.
    float t = static_cast<float>(s.loop ? std::fmod(seconds, len) : std::min(seconds, len));
    for (const AnimationTrack& track : s.tracks) {
        if (track.keys.empty()) continue;
        engine::GameObject* target = TrackTarget(track.path);
        if (!target) continue;
        Keyframe v = Sample(track.keys, t);
        switch (track.property) {
            case TrackProperty::Alpha:
                // A CanvasGroup takes precedence over a Graphic on the same object. On a Graphic
                // only the alpha is replaced and its colour is kept.
                if (auto* group = target->GetComponent<CanvasGroup>()) {
                    group->alpha(v.x);
                } else if (auto* g = target->GetComponent<Graphic>()) {
                    Color c = g->color();
                    c.a = v.x;
                    g->color(c);
                }
                break;
            case TrackProperty::Scale: target->transform()->localScale = {v.x, v.y, v.z}; break;
            case TrackProperty::Position:
                // With a RectTransform the position is relative to the anchors, and z is ignored.
                if (auto* rt = target->GetComponent<RectTransform>()) {
                    rt->anchoredPosition({v.x, v.y});
                } else {
                    target->transform()->localPosition = {v.x, v.y, v.z};
                }
                break;
            case TrackProperty::Color:
                // The key's x, y, z and w carry red, green, blue and alpha.
                if (auto* g = target->GetComponent<Graphic>()) g->color({v.x, v.y, v.z, v.w});
                break;
        }
    }
}

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

bool ExitTimeAhead(const AnimatorLayer& layer, const AnimatorState& st, double normalized) {
    auto ahead = [normalized](const AnimatorTransition& t) {
        // Includes equality, while TryTransitions already accepts it, so a frame is still
        // requested when the time lands exactly on the exit time.
        return t.hasExitTime && normalized <= t.exitTime;
    };
    return std::any_of(st.transitions.begin(), st.transitions.end(), ahead) ||
           std::any_of(layer.anyStateTransitions.begin(), layer.anyStateTransitions.end(), ahead);
}

// Whether a state that was at `from` seconds before this frame can still change something in a
// later frame: it loops over moving tracks or events, its one-shot clip has not played through
// (one frame more, so that readers of the normalised time see it pass the end), or an exit-time
// transition is still ahead. A state left standing lets the frame loop rest.
bool StillMoving(const AnimatorLayer& layer, const AnimatorState& st, double rate, double from,
                 float length) {
    if (rate == 0) return false;
    // Played backwards, a state has something to do only until it gets to its start.
    if (rate < 0) return from > 0;
    // A track with a single key sets the same value at any time.
    const bool moves = std::any_of(st.tracks.begin(), st.tracks.end(),
                                   [](const AnimationTrack& t) { return t.keys.size() > 1; });
    if (st.loop && (moves || !st.events.empty())) return true;
    const double normalized = from / length;
    if (!st.loop && normalized <= 1) return true;
    return ExitTimeAhead(layer, st, normalized);
}

bool SameValues(const Keyframe& a, const Keyframe& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// State seconds from `t` (within a pass of `length`) until a looping track sets anything other
// than what it sets at `t`: between two keys of equal values, before the first key and after the
// last, it holds. 0 while it moves.
double TrackHold(const std::vector<Keyframe>& keys, double t, double length) {
    // Keys of 1 at 0 and 0.5, then 0 at 0.5 and 1, with length 1: at t = 0.2 the value holds until
    // the step at 0.5, so the result is 0.3.
    const Keyframe now = Sample(keys, static_cast<float>(t));
    if (std::all_of(keys.begin(), keys.end(),
                    [&](const Keyframe& k) { return SameValues(k, now); }))
        return kNever;
    // The hold ends where the stretch towards the first differing key ahead begins.
    auto scan = [&](double from, double& end) {
        // `start` is the latest point known to hold the value. If the very next key differs it is
        // still `from`, the hold is 0 and the track is moving now.
        double start = from;
        for (const Keyframe& k : keys) {
            if (k.time <= from) continue;
            // A change that begins at or after the length is not reached within this pass.
            if (start >= length) return false;
            if (!SameValues(k, now)) {
                end = start;
                return true;
            }
            start = k.time;
        }
        return false;
    };
    double end = 0;
    if (scan(t, end)) return end - t;
    // Held to the end of the pass; the next one starts at the first key's values.
    if (!SameValues(Sample(keys, 0), now)) return length - t;
    // The next pass starts with the same value, so the hold runs on through the wrap: the rest of
    // this pass plus the held part of the next.
    if (scan(0, end)) return length - t + end;
    return length - t;
}

// State seconds from `t` until a looping state next changes what it sets or sends an event.
double LoopHold(const AnimatorState& st, double seconds, double length) {
    const double t = std::fmod(seconds, length);
    double hold = kNever;
    for (const AnimationTrack& track : st.tracks) {
        if (track.keys.size() > 1) hold = std::min(hold, TrackHold(track.keys, t, length));
    }
    for (const AnimationEvent& e : st.events) {
        // An event exactly at `t` counts for the next pass, since FireEvents includes the end of
        // its span. With length 2, t = 1.5 and an event at 0.5, the wait is 1.
        hold = std::min(hold, e.time > t ? e.time - t : e.time + length - t);
    }
    return hold;
}

}  // namespace

// Works in two rounds: all layers move and change state first, then all are applied. A state
// entered in this frame thus shows its first values at once, and where layers set the same
// property the later layer wins.
void Animator::Advance(float deltaTime) {
    if (!controller_) return;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorState* st = StateOf(static_cast<int>(l));
        if (!st) continue;
        double from = layers_[l].time;
        // State seconds per second of deltaTime; zero stands still and a negative rate plays
        // backwards.
        const double rate = static_cast<double>(speed_) * st->speed;
        const double length = LengthOf(*st);
        const bool moving = StillMoving(controller_->layers[l], *st, rate, from, length);
        layers_[l].time += static_cast<double>(deltaTime) * speed_ * st->speed;
        // Stopped game time moves nothing; a looping state that holds (a blink between its
        // flips) needs no frame until its next change.
        if (moving && engine::Time::timeScale() > 0) {
            // Zero asks for the very next frame. One-shot states, backward play and pending exit
            // times keep it, as they have to be checked frame by frame.
            double wait = 0;
            if (st->loop && rate > 0 &&
                !ExitTimeAhead(controller_->layers[l], *st, layers_[l].time / length))
                wait = LoopHold(*st, layers_[l].time, length) / rate;
            engine::Runtime::WakeWithin(wait);
        }
        // Events go before transitions, so those passed in this step are still sent by a state
        // that is about to be left.
        FireEvents(*st, from, layers_[l].time);
        if (!controller_ || l >= layers_.size()) return;  // an event handler replaced the controller
        TryTransitions(static_cast<int>(l));
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        if (const AnimatorState* st = StateOf(static_cast<int>(l))) Apply(*st, layers_[l].time);
    }
}

void Animator::AdvanceAll(float deltaTime) {
    // Handlers may create or destroy animators, which changes the registry during the loop. The
    // copy keeps the iteration valid, its references are checked before use, and new animators
    // wait for the next call.
    std::vector<engine::Ref<Animator>> snapshot(Registry().begin(), Registry().end());
    for (const auto& ref : snapshot) {
        Animator* a = ref.Get();
        if (!a || !a->gameObject() || !a->isActiveAndEnabled() || !a->controller_) continue;
        engine::Runtime::Guarded("Animator on '" + a->name() + "'", [&] { a->Advance(deltaTime); });
    }
}

}  // namespace ui
