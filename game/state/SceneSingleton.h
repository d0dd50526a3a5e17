#pragma once
// Base of the game's per-scene singletons (GameManager, FadeManager, ...): the scene's author
// places exactly one in a scene and code elsewhere reaches it through Instance(). It never makes
// an object; a reference left over from an earlier scene reads as empty and is searched again.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/Object.h"

template <class T>
class SceneSingleton : public engine::Component {
public:
    static constexpr const char* kMissingSuffix = "is nothing";

    // The scene's component, or nullptr with a warning when the loaded scenes hold none.
    static T* Instance() {
        static_assert(std::is_base_of_v<SceneSingleton<T>, T>, "T passes itself: class X : SceneSingleton<X>");
        if (!instance_) instance_ = engine::FindObjectOfType<T>();
        if (!instance_) engine::Debug::LogWarning(TypeName() + kMissingSuffix);
        return instance_.Get();
    }

protected:
    SceneSingleton() = default;

    // A derived Awake that does more calls CheckInstance() itself and stops when it is false.
    void Awake() override { CheckInstance(); }

    // The first component of the type claims the instance; a later one removes its whole object.
    bool CheckInstance() {
        if (!instance_) {
            instance_ = static_cast<T*>(this);
            return true;
        }
        if (Instance() == static_cast<T*>(this)) return true;
        engine::Object::Destroy(gameObject());
        return false;
    }

private:
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
        std::size_t scope = full.rfind("::", full.find('<'));
        return scope == std::string::npos ? full : full.substr(scope + 2);
    }

    static inline engine::Ref<T> instance_;
};
