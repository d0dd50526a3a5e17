/*
 * Keeps two maps with the same names, the current values and the start values, and a count of text
 * bytes beside each. Declare is the one place that adds a name, and it adds it to both maps.
 * TrySet and Restore change a current value in place and adjust the count by the difference, so
 * the size limit is tested without walking all values.
 */
#include "platform/scenario/ParameterStore.h"

namespace scenario {

namespace {

std::size_t TextBytes(const Value& v) { return v.IsText() ? v.ToString().size() : 0; }

}  // namespace

bool ParameterStore::Declare(const std::string& name, Value start) {
    if (starts_.count(name)) return false;
    textBytes_ += TextBytes(start);
    startTextBytes_ += TextBytes(start);
    starts_.emplace(name, start);
    values_.emplace(name, std::move(start));
    return true;
}

const Value* ParameterStore::Find(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

bool ParameterStore::TrySet(std::string_view name, const Value& value) {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    auto converted = value.ConvertedTo(it->second.kind());
    if (!converted) return false;
    // Counted on the converted value, since that is what is stored. With 10 bytes held, replacing
    // a text of 4 by one of 7 gives 13.
    const std::size_t bytes = textBytes_ - TextBytes(it->second) + TextBytes(*converted);
    if (bytes > kMaxTextBytes) return false;
    textBytes_ = bytes;
    it->second = std::move(*converted);
    return true;
}

// Pointers from Find must not be kept across this: assigning a map may replace its elements.
void ParameterStore::Reset() {
    values_ = starts_;
    textBytes_ = startTextBytes_;
}

nlohmann::json ParameterStore::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, v] : values_) {
        switch (v.kind()) {
            case Value::Kind::Number: out[name] = v.AsNumber(); break;
            case Value::Kind::Flag: out[name] = v.AsFlag(); break;
            case Value::Kind::Text: out[name] = v.ToString(); break;
        }
    }
    return out;
}

// Unlike TrySet, this converts nothing: a saved text "5" does not go into a number. A parameter
// the save lacks keeps its current value, not its start value.
void ParameterStore::Restore(const nlohmann::json& saved) {
    if (!saved.is_object()) return;
    for (auto& [name, v] : values_) {
        auto it = saved.find(name);
        if (it == saved.end()) continue;
        switch (v.kind()) {
            case Value::Kind::Number:
                if (it->is_number()) v = Value(it->get<double>());
                break;
            case Value::Kind::Flag:
                if (it->is_boolean()) v = Value(it->get<bool>());
                break;
            case Value::Kind::Text:
                if (it->is_string()) {
                    const auto& text = it->get_ref<const std::string&>();
                    const std::size_t bytes = textBytes_ - TextBytes(v) + text.size();
                    if (bytes > kMaxTextBytes) break;  // a save that big was not written by us
                    textBytes_ = bytes;
                    v = Value(text);
                }
                break;
        }
    }
}

}  // namespace scenario
