#pragma once
// The framework's own event keys: background and focus (kernel layer), game pause and resume
// (audio layer).

#include <cstdint>
#include <string>

namespace com::quennel::lumora {

enum class TGlobalEvents : std::int32_t {
    PAUSE_GAME = 1000,
    LIVE_GAME = 1001,
    APP_ISBACKGROUND = 1002,
    APP_ISFOCUS = 1003,
    UI_LOCALIZE = 1004,
};

// The member's name, or the number for a value that names no member; the bus's warnings use it.
inline std::string ToString(TGlobalEvents key) {
    switch (key) {
        case TGlobalEvents::PAUSE_GAME: return "PAUSE_GAME";
        case TGlobalEvents::LIVE_GAME: return "LIVE_GAME";
        case TGlobalEvents::APP_ISBACKGROUND: return "APP_ISBACKGROUND";
        case TGlobalEvents::APP_ISFOCUS: return "APP_ISFOCUS";
        case TGlobalEvents::UI_LOCALIZE: return "UI_LOCALIZE";
    }
    return std::to_string(static_cast<std::int32_t>(key));
}

}  // namespace com::quennel::lumora
