#pragma once
// Base of the framework's plain (non-component) singletons. The instance is made on first use
// and lives until Dispose(); every Instance() call takes the per-type lock, so threads asking at
// once get the same instance and a failed creation stores nothing.

#include <memory>
#include <mutex>
#include <type_traits>

#include "framework/ISingleton.h"
#include "framework/SingletonCreator.h"

namespace com::quennel::lumora {

template <class T>
class Singleton : public ISingleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The reference stays valid until Dispose().
    static T& Instance() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T passes itself: class X : Singleton<X>");
        std::lock_guard<std::mutex> guard(mLock);
        if (!mInstance) mInstance = SingletonCreator::CreateSingleton<T>();
        return *mInstance;
    }

    // Drops the instance; the next Instance() makes and initialises a new one. References taken
    // before this call must not be used afterwards.
    static void Dispose() {
        std::unique_ptr<T> old;
        {
            std::lock_guard<std::mutex> guard(mLock);
            old = std::move(mInstance);
        }
        // Destroyed outside the lock, so a destructor that reaches for Instance() cannot deadlock.
    }

    void OnSingletonInit() override {}

protected:
    Singleton() = default;

    static inline std::unique_ptr<T> mInstance;

private:
    static inline std::mutex mLock;
};

}  // namespace com::quennel::lumora
