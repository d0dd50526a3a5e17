#pragma once
// A behaviour attached to a game object. Override any of the lifecycle calls; the runtime calls
// them in the frame order of Runtime.h and catches (and logs) whatever they throw.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void name(std::string value) override;

    // Disabled components get no Start/Update/LateUpdate. Toggling runs OnEnable/OnDisable.
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // enabled and the object is active in the hierarchy
    bool isActiveAndEnabled() const;

    // Same as gameObject()->GetComponent<T>().
    template <class T>
    T* GetComponent() const;

    // Routines owned by this component: they stop when its object is destroyed or deactivated.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // A message from native code (or SendMessage) named `method` reaches this handler.
    void RegisterMessageHandler(const std::string& method, std::function<void(const std::string&)> handler);
    // Calls the handler for `method` if there is one; true when one ran.
    bool ReceiveMessage(const std::string& method, const std::string& argument);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Kinds a layer above tags its components with (bits of its own choosing), so that the walks
    // it does every frame find them without casting; the engine only keeps them.
    std::uint32_t roles() const { return roles_; }

protected:
    // From a constructor only: the object sums its components' roles as they are attached.
    void AddRole(std::uint32_t role) { roles_ |= role; }
    // From the constructor of a class without Update or LateUpdate (`this` as its argument): the
    // frame loop passes its objects by. Objects of a class derived from it are still called.
    template <class Self>
    void NoFrameCalls(const Self*) {
        noFrameCallsFor_ = &typeid(Self);
    }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    std::uint32_t roles_ = 0;
    const std::type_info* noFrameCallsFor_ = nullptr;
    bool skipsFrameCalls_ = false;  // decided once attached, when the object's class is known
    std::map<std::string, std::function<void(const std::string&)>> messageHandlers_;
};

}  // namespace engine

// Component and GameObject are used together everywhere; either header brings both.
#include "platform/engine/GameObject.h"
