#pragma once
// Makes the instances behind Singleton<T> and SingletonMono<T>.
//
// Plain singletons hide their parameterless constructor so that nothing else can make a second
// instance. C++ cannot reach a hidden constructor from outside, so such a type names the factory
// as a friend:
//
//     class GameEventMgr : public Singleton<GameEventMgr> {
//         friend class SingletonCreator;
//         GameEventMgr();
//     };
//
// A type whose parameterless constructor is public, missing, or hidden without that friendship
// still compiles; asking for its instance fails at run time with "Non-public ctor() not found! in "
// and its full type name, every time, and nothing is stored.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/ISingleton.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"

namespace com::quennel::lumora {

class SingletonCreator {
public:
    static constexpr const char* kNoHiddenCtorMessage = "Non-public ctor() not found! in ";
    static constexpr const char* kObjectNamePrefix = "[Singleton]";

    template <class T>
    static std::unique_ptr<T> CreateSingleton() {
        static_assert(std::is_base_of_v<ISingleton, T>, "a singleton implements ISingleton");
        if constexpr (!HasHiddenDefaultCtor<T>()) {
            throw std::logic_error(kNoHiddenCtorMessage + FullTypeName(typeid(T)));
        } else {
            // The constructor is private to everyone but this factory, so make_unique cannot
            // reach it; the object is owned by the unique_ptr the moment it exists.
            std::unique_ptr<T> instance(new T());
            instance->OnSingletonInit();
            return instance;
        }
    }

    // Main thread only. A T already in a loaded scene is returned as it is (its OnSingletonInit
    // does not run); otherwise a new object that survives scene changes carries a fresh T.
    template <class T>
    static T& CreateSingletonMono() {
        static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<ISingleton, T>,
                      "a scene singleton is a component that implements ISingleton");
        if (T* found = engine::FindObjectOfType<T>()) return *found;
        engine::GameObject* go = engine::GameObject::Create(kObjectNamePrefix + ShortTypeName(typeid(T)));
        engine::Object::DontDestroyOnLoad(go);
        T* made = go->AddComponent<T>();
        made->OnSingletonInit();
        return *made;
    }

    // "com::quennel::lumora::GameEventMgr" and "GameEventMgr".
    static std::string FullTypeName(const std::type_info& type);
    static std::string ShortTypeName(const std::type_info& type);

private:
    // Evaluated here, where T's friendship with the factory applies. A public constructor does
    // not count: it would let anyone make a second instance.
    template <class T>
    static constexpr bool HasHiddenDefaultCtor() {
        if constexpr (std::is_default_constructible_v<T>) {
            return false;
        } else {
            return requires { ::new T(); };
        }
    }
};

}  // namespace com::quennel::lumora
