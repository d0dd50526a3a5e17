/*
 * Reads two JSON resources into one configuration: FromJson builds the choice of networks, and
 * LoadConfigureJson fills the identifier table that GetAdConfigureID searches. Both work on a
 * local result first, so bad input never leaves a half-read configuration behind.
 */
#include "ads/ScriptableLMADConfig.h"

#include <nlohmann/json.hpp>

#include "framework/FrameworkUtils.h"
#include "framework/prefs/OrdinalIgnoreCaseLess.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace com::quennel::lumora {
namespace {

// Accepts a whole number or an exact name from the given list; anything else, such as 3.0 or
// "google_admob", fails with a message that names the field. The out value is written only on
// success.
template <class E>
bool ReadPlatform(const nlohmann::ordered_json& value, const std::string& field,
                  const std::vector<std::pair<const char*, E>>& names, E& out, std::string& error) {
    if (value.is_number_integer()) {
        auto n = value.get<long long>();
        // The range is checked before narrowing, because a larger number would otherwise wrap into
        // a different platform value.
        if (n < INT32_MIN || n > INT32_MAX) {
            error = "\"" + field + "\" is out of range";
            return false;
        }
        // Numbers are not compared with the named platforms, so a value without a name is kept as
        // it is.
        out = static_cast<E>(static_cast<std::int32_t>(n));
        return true;
    }
    if (value.is_string()) {
        for (const auto& [name, platform] : names) {
            if (value.get<std::string>() == name) {
                out = platform;
                return true;
            }
        }
    }
    error = "\"" + field + "\" is neither a platform number nor one of its names";
    return false;
}

}  // namespace

std::optional<ScriptableLMADConfig> ScriptableLMADConfig::FromJson(const std::string& text,
                                                                   std::string& error) {
    // The false turns parse exceptions off; malformed text comes back as a discarded value and is
    // tested below.
    auto json =
        nlohmann::ordered_json::parse(FrameworkUtils::TrimByteOrderMarks(text), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the ad configuration is not a JSON object";
        return std::nullopt;
    }
    // The two systems have separate lists, so "MOBGI" is refused in an Android field and "LMADSDK"
    // in an iOS one.
    const std::vector<std::pair<const char*, E_AndroidAdPlatform>> android = {
        {"NONE", E_AndroidAdPlatform::NONE},
        {"LMADSDK", E_AndroidAdPlatform::LMADSDK},
        {"GOOGLE_ADMOB", E_AndroidAdPlatform::GOOGLE_ADMOB}};
    const std::vector<std::pair<const char*, E_IOSAdPlatform>> ios = {
        {"NONE", E_IOSAdPlatform::NONE},
        {"MOBGI", E_IOSAdPlatform::MOBGI},
        {"GOOGLE_ADMOB", E_IOSAdPlatform::GOOGLE_ADMOB}};

    // Fields that are absent keep their defaults: {"AndroidInstPlatform": 3} changes that one to
    // GOOGLE_ADMOB and leaves the Android banner on LMADSDK.
    ScriptableLMADConfig config;
    for (const auto& [field, value] : json.items()) {
        bool ok = true;
        if (field == "AndroidBannerPlatform") {
            ok = ReadPlatform(value, field, android, config.AndroidBannerPlatform, error);
        } else if (field == "AndroidInstPlatform") {
            ok = ReadPlatform(value, field, android, config.AndroidInstPlatform, error);
        } else if (field == "AndroidVideoPlatform") {
            ok = ReadPlatform(value, field, android, config.AndroidVideoPlatform, error);
        } else if (field == "IOSBannerPlatform") {
            ok = ReadPlatform(value, field, ios, config.IOSBannerPlatform, error);
        } else if (field == "IOSInstPlatform") {
            ok = ReadPlatform(value, field, ios, config.IOSInstPlatform, error);
        } else if (field == "IOSVideoAdPlatform") {
            ok = ReadPlatform(value, field, ios, config.IOSVideoAdPlatform, error);
        }
        // Other members (an editor's notes) are not ours to refuse.
        if (!ok) return std::nullopt;
    }
    return config;
}

void ScriptableLMADConfig::LoadConfigureJson() {
    if (!engine::Resources::Exists(kIdentifierResourcePath)) return;
    auto asset = engine::Resources::LoadText(kIdentifierResourcePath);
    if (!asset) return;
    try {
        // Here the parse does throw, so malformed text and the two checks below end in the same
        // handler.
        auto json = nlohmann::ordered_json::parse(FrameworkUtils::TrimByteOrderMarks(asset->text));
        if (!json.is_object())
            throw std::invalid_argument("the identifier table is not a JSON object of texts");
        // Entries gather in a local list and replace the member only once all of them have passed;
        // a bad tenth entry therefore leaves the old table whole.
        std::vector<std::pair<std::string, std::string>> ids;
        for (const auto& [key, value] : json.items()) {
            if (!value.is_string())
                throw std::invalid_argument("the identifier \"" + key + "\" is not a text");
            ids.emplace_back(key, value.get<std::string>());
        }
        AdConfigureIDs = std::move(ids);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

std::optional<std::string> ScriptableLMADConfig::GetAdConfigureID(const std::string& key) const {
    for (const auto& [name, value] : AdConfigureIDs) {
        // The first match in file order wins when two keys differ only in letter case.
        if (OrdinalIgnoreCaseLess::Equals(name, key)) return value;
    }
    return std::nullopt;
}

}  // namespace com::quennel::lumora
