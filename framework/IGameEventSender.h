#pragma once
// Marks a class that sends on the bus; it asks nothing of it.

namespace com::quennel::lumora {

class IGameEventSender {
public:
    virtual ~IGameEventSender() = default;
};

}  // namespace com::quennel::lumora
