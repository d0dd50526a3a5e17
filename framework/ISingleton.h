#pragma once
// What the singleton factory needs of every type it makes: a hook run once on a fresh instance.

namespace com::quennel::lumora {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    // Runs once on an instance the factory has just made (never on one it found in a scene).
    virtual void OnSingletonInit() = 0;
};

}  // namespace com::quennel::lumora
