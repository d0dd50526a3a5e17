/*
 * Each setter packs its argument into an object tagged by "call", and LogEvent() first converts
 * its parameters in order with ParameterJson(). All four then end in the derived class's Record(),
 * which alone decides where a record goes. Nothing is kept here between calls, so records arrive
 * in call order.
 */
#include "platform/firebase/AnalyticsRecorder.h"

namespace firebase {

AnalyticsClient::~AnalyticsClient() = default;

nlohmann::json AnalyticsRecorder::ParameterJson(const Parameter& parameter) {
    nlohmann::json out = {{"name", parameter.name}};
    // get_if gives null for an alternative the variant does not hold, so the last branch can only
    // be a string and std::get cannot throw. The tag keeps an int64 3 apart from a double 3.0.
    if (const auto* i = std::get_if<std::int64_t>(&parameter.value)) {
        out["type"] = "int64";
        out["value"] = *i;
    } else if (const auto* d = std::get_if<double>(&parameter.value)) {
        out["type"] = "double";
        out["value"] = *d;
    } else {
        out["type"] = "string";
        out["value"] = std::get<std::string>(parameter.value);
    }
    return out;
}

void AnalyticsRecorder::SetAnalyticsCollectionEnabled(bool enabled) {
    Record({{"call", "collection"}, {"enabled", enabled}});
}

void AnalyticsRecorder::SetMinimumSessionDuration(std::chrono::milliseconds duration) {
    Record({{"call", "minimumSessionDuration"}, {"milliseconds", duration.count()}});
}

void AnalyticsRecorder::SetSessionTimeoutDuration(std::chrono::milliseconds duration) {
    Record({{"call", "sessionTimeoutDuration"}, {"milliseconds", duration.count()}});
}

void AnalyticsRecorder::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Made an array explicitly, so an event without parameters is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : parameters) list.push_back(ParameterJson(p));
    Record({{"call", "event"}, {"name", name}, {"parameters", std::move(list)}});
}

}  // namespace firebase
