/*
 * Fills and searches the lists that make up an animation state machine. The Add functions append
 * an element and return a reference to the stored one, so callers go on to set its tracks,
 * transitions or defaults in place. Nothing checks for duplicate names, and the Find functions
 * return the first exact match or nullptr.
 */
#include "platform/ui/AnimatorController.h"

namespace ui {

AnimatorState& AnimatorLayer::AddState(std::string stateName, float length, bool loop) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.length = length;
    s.loop = loop;
    states.push_back(std::move(s));
    return states.back();
}

AnimatorState* AnimatorLayer::FindState(const std::string& stateName) {
    for (auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

const AnimatorState* AnimatorLayer::FindState(const std::string& stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    // Stored in a deque, so layer references handed out earlier survive this append.
    layers.push_back(std::move(layer));
    return layers.back();
}

AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
    return parameters.back();
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const auto& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

}  // namespace ui
