/*
 * Builds game objects, attaches their components and keeps their active state in step with the
 * hierarchy. A new object is handed to its scene before its Transform is attached, and Attach
 * links each component to its owner before telling the Runtime about it. SetActive changes an
 * object's own flag, then UpdateActiveInHierarchy carries the combined state down the subtree and
 * has the Runtime activate or deactivate components.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneChanges.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : scene_(scene) { name_ = std::move(name); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Scene* scene = runtime.SceneForNewObject(parent ? parent->gameObject()->scene() : nullptr);
    std::unique_ptr<GameObject> owned(new GameObject(name, scene));
    GameObject* go = owned.get();
    // The scene owns the object from here on. The raw pointer stays good when the list grows,
    // because only the unique_ptr moves.
    scene->objects_.push_back(std::move(owned));
    // transform_ is null until AddComponent returns, so whatever Attach reaches for this first
    // component finds no Transform yet; ParentObject allows for that.
    go->transform_ = go->AddComponent<Transform>();
    if (parent) go->transform_->SetParent(parent);
    return go;
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    return Create(name, parent ? parent->transform() : nullptr);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    roles_ |= c->roles();
    // Exact type match: a class derived from the recorded one compares unequal and is not marked
    // as skipping.
    c->skipsFrameCalls_ = c->noFrameCallsFor_ && typeid(*c) == *c->noFrameCallsFor_;
    components_.push_back(std::move(component));
    SceneChanges::Layout();
    Runtime::Current().OnComponentAttached(c);
}

GameObject* GameObject::ParentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

void GameObject::VisitSubtree(bool includeInactive, const std::function<void(const GameObject&)>& visit) const {
    // An inactive object cuts off its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !activeInHierarchy_) return;
    visit(*this);
    // Copy: a visitor may reparent.
    std::vector<Transform*> children = transform_->children();
    for (Transform* child : children) child->gameObject()->VisitSubtree(includeInactive, visit);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    SceneChanges::Layout();
    GameObject* parent = ParentObject();
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) only
    // stores the flag: false && true leaves the object inactive until the parent is activated.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Stored before the lifecycle calls, so they already see the new state.
        activeInHierarchy_ = now;
        Runtime* runtime = Runtime::CurrentOrNull();
        if (runtime && IsAlive()) {
            // Index loop: a lifecycle call may add components to this object.
            for (std::size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (now) {
                    runtime->ActivateComponent(c);
                } else {
                    runtime->DeactivateComponent(c);
                }
            }
        }
    }
    // Copied because the calls below may change the child list while it is walked.
    std::vector<Transform*> children = transform_ ? transform_->children() : std::vector<Transform*>{};
    for (Transform* child : children) child->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

GameObject* GameObject::Find(const std::string& name) {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return nullptr;
    // For "Canvas/Panel/Button" slash is 6, head is "Canvas" and "Panel/Button" is looked up below
    // that root.
    std::size_t slash = name.find('/');
    std::string head = name.substr(0, slash);
    for (Scene* scene : runtime->LoadedScenes()) {
        for (GameObject* go : scene->GetAllGameObjects()) {
            if (!go->activeInHierarchy()) continue;
            if (slash == std::string::npos) {
                if (go->name() == name) return go;
                continue;
            }
            if (go->ParentObject() || go->name() != head) continue;
            Transform* t = go->transform()->Find(name.substr(slash + 1));
            // A missing or inactive target does not end the search; another root of the same name
            // may still match.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
    bool handled = false;
    // By index, so a handler that adds a component does not invalidate the loop. Delivery goes on
    // after the first component that handles the message.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsAlive() && c->ReceiveMessage(method, argument)) handled = true;
    }
    return handled;
}

}  // namespace engine
