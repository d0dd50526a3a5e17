#pragma once
// Base of everything that lives in a scene, and the weak handle that links objects together.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class GameObject;

// Thrown when an empty or destroyed reference is dereferenced.
class NullReferenceError : public std::runtime_error {
public:
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

// Shared between an object and every Ref to it; outlives the object so that a stale Ref reads
// as empty instead of touching freed memory.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    // A component's name is its game object's name.
    virtual const std::string& name() const { return name_; }
    virtual void name(std::string value) { name_ = std::move(value); }

    // False from the end of the frame in which Destroy was asked for (or once the delay passed).
    bool IsAlive() const { return life_->alive; }
    // True once Destroy was asked for, even before it takes effect.
    bool IsDestroyPending() const { return destroyPending_; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

    // Deferred: the object goes at the end of this frame, or after `delay` seconds of game time.
    // Destroying a component removes it from its object; destroying a game object removes its
    // whole subtree.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Moves a root game object (and its subtree) to the scene that survives scene changes.
    static void DontDestroyOnLoad(Object* obj);

    // Type name without namespace ("LMAppState") and with it ("com::quennel::lumora::LMAppState").
    std::string TypeName() const;
    std::string FullTypeName() const;

protected:
    std::string name_;

private:
    friend class Runtime;
    friend class GameObject;
    int id_;
    bool destroyPending_ = false;
    std::shared_ptr<ObjectLife> life_;
};

// Weak link to an Object (or a class derived from it). Empty when null or when the target has
// been destroyed; dereferencing an empty Ref throws NullReferenceError.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.GetUnchecked()), life_(other.LifeHandle()) {}

    bool IsAlive() const { return ptr_ && life_ && life_->alive; }
    explicit operator bool() const { return IsAlive(); }

    // The target, or nullptr when empty; never a dangling pointer.
    T* Get() const { return IsAlive() ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Two Refs are equal when both are empty or both point at the same live object.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool operator==(const T* other) const { return Get() == other; }

    T* GetUnchecked() const { return ptr_; }
    const std::shared_ptr<ObjectLife>& LifeHandle() const { return life_; }

private:
    T* Checked() const {
        if (!IsAlive()) {
            throw NullReferenceError(ptr_ ? "The object of type has been destroyed but you are still trying to access it."
                                          : "Object reference not set to an instance of an object.");
        }
        return ptr_;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
