#pragma once
// The scenario's parameters: numbers, texts and flags, each declared by a script with its kind and
// start value. Setting a name that was never declared is refused and reported, so a misspelt name
// in the game or in a script never creates a parameter nobody reads.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scenario/Value.h"

namespace scenario {

class ParameterStore {
public:
    // Texts held by all parameters together stay below this, whatever a script or the game sets.
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

    // Declares `name` with its start value (and thereby its kind); a second declaration keeps
    // the first and returns false.
    bool Declare(const std::string& name, Value start);

    bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
    const Value* Find(std::string_view name) const;

    // False when `name` is not declared, when `value` does not convert to the parameter's
    // kind (a text "abc" for a number, say), or when the store's texts would outgrow
    // kMaxTextBytes; the parameter is unchanged then.
    bool TrySet(std::string_view name, const Value& value);

    // Every parameter back to its start value.
    void Reset();
    std::size_t size() const { return values_.size(); }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    // Current values by name. Restoring takes only declared names whose kind still matches, so a
    // save from an older script keeps what still makes sense.
    nlohmann::json ToJson() const;
    void Restore(const nlohmann::json& saved);

private:
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Value, std::less<>> starts_;
    std::size_t textBytes_ = 0;  // bytes of the texts in values_
    std::size_t startTextBytes_ = 0;
};

}  // namespace scenario
