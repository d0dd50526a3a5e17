#pragma once
// The JSON reading and writing every framework part uses for its settings files and records,
// and the per-install user id. A type takes part in JSON through nlohmann's to_json/from_json,
// written next to the type with its public fields as members.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace com::quennel::lumora {

class FrameworkUtils {
public:
    // Player preferences key of the user id.
    static constexpr const char* kUserIdKey = "player-uuid";

    template <class T>
    static std::string JsonSerialize(const T& inputClass, bool isIntend = false) {
        nlohmann::json json = inputClass;
        return json.dump(isIntend ? 2 : -1);
    }

    // Reads `json` as a T once every byte-order mark at either end is gone; JSON null gives
    // nothing. A text that does not parse, or does not fit T, throws nlohmann::json::exception:
    // each caller decides what a broken file means for it.
    template <class T>
    static std::optional<T> JsonDeserialize(std::string_view json) {
        nlohmann::json parsed = nlohmann::json::parse(TrimByteOrderMarks(json));
        if (parsed.is_null()) return std::nullopt;
        return parsed.get<T>();
    }

    // `text` without the U+FEFF characters at its start and end (editors and some Android asset
    // tools add them; the JSON reader refuses them).
    static std::string_view TrimByteOrderMarks(std::string_view text);

    // The stored id, or a new one: "android", "ios" or "player" followed by 32 lower-case hex
    // digits of a random version-4 UUID, stored and saved at once.
    static std::string GetRandomUserId();
};

}  // namespace com::quennel::lumora
