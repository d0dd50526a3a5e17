/*
 * Keeps a component's enabled state, routines and message handlers in step with its game object
 * and the Runtime. Lifecycle calls and handlers run through Runtime::Guarded, while routines are
 * handed to the Runtime with this component as owner. A component without an object is never
 * active and falls back to its own name.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneChanges.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}

void Component::name(std::string value) {
    if (gameObject_) gameObject_->name(std::move(value));
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    SceneChanges::Layout();
    // Before Awake, or under an inactive object, only the flag changes and no callback runs here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    const std::string who = TypeName();
    if (value && !onEnableCalled_) {
        // Set before the call, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        onEnableCalled_ = true;
        Runtime::Guarded(who + ".OnEnable", [this] { OnEnable(); });
    } else if (!value && onEnableCalled_) {
        onEnableCalled_ = false;
        Runtime::Guarded(who + ".OnDisable", [this] { OnDisable(); });
    }
}

Coroutine Component::StartCoroutine(Routine routine) {
    return Runtime::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& routine) {
    // Stopping without a Runtime does nothing, so it can be called during teardown.
    if (auto* runtime = Runtime::CurrentOrNull()) runtime->StopRoutine(routine);
}

void Component::StopAllCoroutines() {
    if (auto* runtime = Runtime::CurrentOrNull()) runtime->StopRoutinesOf(this);
}

void Component::RegisterMessageHandler(const std::string& method,
                                       std::function<void(const std::string&)> handler) {
    // A second registration under the same name replaces the first.
    messageHandlers_[method] = std::move(handler);
}

bool Component::ReceiveMessage(const std::string& method, const std::string& argument) {
    auto it = messageHandlers_.find(method);
    // An empty function counts as no handler, so the caller can report a missing receiver.
    if (it == messageHandlers_.end() || !it->second) return false;
    auto handler = it->second;  // the handler may replace itself
    Runtime::Guarded(TypeName() + "." + method, [&] { handler(argument); });
    return true;
}

}  // namespace engine
