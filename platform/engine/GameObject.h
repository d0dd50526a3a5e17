#pragma once
// A named node of a scene: owns its components (the Transform first) and sits in the hierarchy.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {

class Transform;
class Scene;

class GameObject : public Object {
public:
    // Creates an object in the scene being built, else the active scene, else under `parent`'s
    // scene when a parent is given. The scene owns it; the pointer stays valid until it is
    // destroyed (use Ref<GameObject> to keep it across frames).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    static GameObject* Create(const std::string& name, GameObject* parent);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time), OnEnable and lets Start run next frame; deactivation
    // runs OnDisable and stops the routines of the subtree's components.
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // First live component of type T (or derived from it), nullptr when there is none.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive() && !c->IsDestroyPending()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        }
        return out;
    }
    // Components of type T on this object and every descendant, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&out](const GameObject& go) {
            for (auto* c : go.GetComponents<T>()) out.push_back(c);
        });
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->ParentObject()) {
            if (auto* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    GameObject* ParentObject() const;
    // Depth first, this object first, children in sibling order.
    void VisitSubtree(bool includeInactive, const std::function<void(const GameObject&)>& visit) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every role any of its components was tagged with (a destroyed one's may linger).
    std::uint32_t roles() const { return roles_; }
    // The first component tagged with `role` that is alive and not about to be destroyed, as
    // the type the role stands for; nullptr when there is none.
    template <class T>
    T* FirstWithRole(std::uint32_t role) const {
        if (!(roles_ & role)) return nullptr;
        for (const auto& c : components_) {
            if ((c->roles() & role) && c->IsAlive() && !c->IsDestroyPending())
                return static_cast<T*>(c.get());
        }
        return nullptr;
    }

    // First live, active object with this name in the loaded scenes (load order, creation order).
    // A name with slashes is a path from a root object ("Canvas/Panel/Button").
    static GameObject* Find(const std::string& name);

    // Delivers a named message to every component of this object that handles it.
    bool SendMessage(const std::string& method, const std::string& argument = {});

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    friend class Object;
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::uint32_t roles_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace engine

#include "platform/engine/Transform.h"
