#pragma once
// The bus's layers. Every layer owns a block of maxEventCount composite keys, so one event key
// means different things on different layers.

#include <cstdint>

namespace com::quennel::lumora {

class TEventLayer {
public:
    static constexpr std::int32_t maxEventCount = 65536;

    enum class LayerEnum : std::int32_t {
        KERNEL_EVT = 0,
        UI_EVT = 1,
        AUDIO_EVT = 2,
        GAMEPLAY_EVT = 3,
        LUMORA_INTERNAL = 4,
    };
};

}  // namespace com::quennel::lumora
