/*
 * Turns settings text, either JSON or a short KIND:N spec, into AdSimulatorSettings, and changes
 * the target only once the whole input has proved valid. FromJson is Merge applied to the
 * defaults; Merge edits a copy, and AddFailures gathers its numbers in a local set. Both input
 * forms send load numbers through AddLoadNumber, so they share the range 1 to 1000000. A rejected
 * input leaves its reason in `error`.
 */
#include "platform/admob/AdSimulatorSettings.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace admob {
namespace {

bool ReadNumber(const nlohmann::json& value, const char* name, double low, double high, double& out,
                std::string& error) {
    if (!value.is_number()) {
        error = std::string("\"") + name + "\" is not a number";
        return false;
    }
    double v = value.get<double>();
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // rejected as well.
    if (!(v >= low && v <= high)) {
        error = std::string("\"") + name + "\" must be between " + std::to_string(low) + " and " +
                std::to_string(high);
        return false;
    }
    out = v;
    return true;
}

// The upper bound keeps the cast to int lossless. A repeated number is accepted and collapses in
// the set.
bool AddLoadNumber(std::set<int>& into, long long n, const std::string& kind, std::string& error) {
    if (n < 1 || n > 1000000) {
        error = "load numbers of \"" + kind + "\" count from 1";
        return false;
    }
    into.insert(static_cast<int>(n));
    return true;
}

}  // namespace

std::optional<AdSimulatorSettings> AdSimulatorSettings::FromJson(const std::string& text,
                                                                 std::string& error) {
    AdSimulatorSettings settings;
    if (!settings.Merge(text, error)) return std::nullopt;
    return settings;
}

bool AdSimulatorSettings::Merge(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches along with valid JSON of another type.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the ad simulator settings are not a JSON object";
        return false;
    }
    // Members are applied to this copy, so an error in a later member does not leave earlier ones
    // half applied.
    AdSimulatorSettings next = *this;
    for (const auto& [name, value] : json.items()) {
        bool ok = true;
        if (name == "fill_rate") {
            ok = ReadNumber(value, "fill_rate", 0, 1, next.fillRate, error);
        } else if (name == "latency") {
            ok = ReadNumber(value, "latency", 0, 60, next.latencySeconds, error);
        } else if (name == "video_seconds") {
            ok = ReadNumber(value, "video_seconds", 0, 600, next.videoSeconds, error);
        } else if (name == "interstitial_seconds") {
            ok = ReadNumber(value, "interstitial_seconds", 0, 600, next.interstitialSeconds, error);
        } else if (name == "pause_app") {
            if (!value.is_boolean()) {
                error = "\"pause_app\" is not true or false";
                return false;
            }
            next.pauseApp = value.get<bool>();
        } else if (name == "seed") {
            // The parser stores non-negative whole numbers as unsigned, so -1 and 1.5 fail the
            // first test. The range is checked at 64 bits because narrowing first would turn
            // 4294967296 into 0.
            if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xffffffffu) {
                error = "\"seed\" is not a 32-bit unsigned number";
                return false;
            }
            next.seed = static_cast<std::uint32_t>(value.get<std::uint64_t>());
        } else if (name == "fail") {
            if (!value.is_object()) {
                error = "\"fail\" is not an object of kind to load numbers";
                return false;
            }
            for (const auto& [kindName, loads] : value.items()) {
                auto kind = ParseAdKind(kindName);
                if (!kind || !loads.is_array()) {
                    error = "\"fail\" has \"" + kindName +
                            "\": kinds are banner, interstitial and video, each an array";
                    return false;
                }
                // Numbers are added to those already set for the kind, so merging [3] over [1]
                // fails loads 1 and 3, and an empty array clears nothing.
                for (const auto& n : loads) {
                    if (!n.is_number_integer() ||
                        !AddLoadNumber(next.failLoads[*kind], n.get<long long>(), kindName,
                                       error)) {
                        // A non-integer short-circuits past AddLoadNumber, which would otherwise
                        // have written the message, so it is written here.
                        if (error.empty() || !n.is_number_integer())
                            error = "load numbers of \"" + kindName + "\" count from 1";
                        return false;
                    }
                }
            }
        } else {
            error = "unknown ad simulator setting \"" + name + "\"";
            return false;
        }
        if (!ok) return false;
    }
    *this = std::move(next);
    return true;
}

bool AdSimulatorSettings::AddFailures(const std::string& spec, std::string& error) {
    auto colon = spec.find(':');
    auto kind = colon == std::string::npos ? std::nullopt : ParseAdKind(spec.substr(0, colon));
    if (!kind) {
        error = "\"" + spec +
                "\" is not KIND:N (banner, interstitial or video, then load numbers joined by +)";
        return false;
    }
    std::set<int> loads;
    std::string rest = spec.substr(colon + 1);
    std::size_t start = 0;
    // The loop also runs when start equals the size, so "video:" and "video:1+" reach the
    // empty-item check and are rejected. For the list "1+3" the items are [0, 1) and [2, 3); start
    // then becomes 4, past the size of 3, and the loop ends.
    while (start <= rest.size()) {
        std::size_t end = rest.find('+', start);
        if (end == std::string::npos) end = rest.size();
        long long n = 0;
        const char* first = rest.data() + start;
        const char* last = rest.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, n);
        // The test on ptr rejects trailing characters such as "2x", and ec covers numbers too
        // large for long long. A range message from AddLoadNumber is replaced by one that quotes
        // the whole spec.
        if (first == last || ec != std::errc() || ptr != last ||
            !AddLoadNumber(loads, n, AdKindName(*kind), error)) {
            error = "\"" + spec + "\": load numbers are whole numbers from 1, joined by +";
            return false;
        }
        start = end + 1;
    }
    failLoads[*kind].insert(loads.begin(), loads.end());
    return true;
}

}  // namespace admob
