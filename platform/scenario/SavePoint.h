#pragma once
// A position in the scenario by name: the label, the statement's index inside it and the hash of
// the label's statements when the position was taken. Never a pointer, so a save outlives the
// program that made it and is checked against the one that reads it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace scenario {

struct SavePoint {
    std::string file;   // the script; tells the prologues of two files apart
    std::string label;  // empty: the script's prologue, before its first label
    std::size_t index = 0;
    std::uint64_t hash = 0;

    nlohmann::json ToJson() const;
    // Nothing when a member is missing or of the wrong kind.
    static std::optional<SavePoint> FromJson(const nlohmann::json& json);
    bool operator==(const SavePoint&) const = default;
};

}  // namespace scenario
