#pragma once
// Base of the framework's component singletons: found in the loaded scenes or made on an object
// of their own that survives scene changes. Main thread only.

#include <type_traits>

#include "framework/ISingleton.h"
#include "framework/SingletonCreator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace com::quennel::lumora {

template <class T>
class SingletonMono : public engine::Component, public ISingleton {
public:
    static T& Instance() {
        static_assert(std::is_base_of_v<SingletonMono<T>, T>, "T passes itself: class X : SingletonMono<X>");
        // A destroyed component reads as empty, so a scene change that took it away leads to a
        // new search rather than a dangling instance.
        if (!mInstance) mInstance = &SingletonCreator::CreateSingletonMono<T>();
        return *mInstance;
    }

    void OnSingletonInit() override {}

protected:
    // A derived type with destroy handling of its own calls this first.
    void OnDestroy() override { mInstance.Reset(); }

    static inline engine::Ref<T> mInstance;
};

}  // namespace com::quennel::lumora
