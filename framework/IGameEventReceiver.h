#pragma once
// A component that listens on the bus: it subscribes when created and must unsubscribe when
// destroyed, because the bus keeps no link to the component's life.

namespace com::quennel::lumora {

class IGameEventReceiver {
public:
    virtual ~IGameEventReceiver() = default;
    virtual void RegisterEvents() = 0;
    virtual void UnRegisterEvents() = 0;
};

}  // namespace com::quennel::lumora
