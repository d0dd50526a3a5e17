#pragma once
// The advertising configuration shipped with the game (resource "LMAdConfigData"): which network
// serves each kind of advertisement per platform, and the table of network identifiers read from
// the resource "AndroidConfig/LMADLocalData" (one flat JSON object of texts).
//
// In the resource, platforms are given by number (3) or by name ("GOOGLE_ADMOB"):
//   {"AndroidBannerPlatform": "GOOGLE_ADMOB", "AndroidInstPlatform": 3, ...}

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace com::quennel::lumora {

enum class E_AndroidAdPlatform : std::int32_t { NONE = 0, LMADSDK = 1, GOOGLE_ADMOB = 3 };
enum class E_IOSAdPlatform : std::int32_t { NONE = 0, MOBGI = 2, GOOGLE_ADMOB = 3 };

class ScriptableLMADConfig {
public:
    static constexpr const char* BANNER_SUFFIX = ".banner";
    static constexpr const char* APPID_SUFFIX = ".appid";
    static constexpr const char* INST_SUFFIX = ".inst";
    static constexpr const char* VIDEO_SUFFIX = ".video";
    static constexpr const char* VERSION_SUFFIX = ".version";
    static constexpr const char* CHANNEL_SUFFIX = ".channel";
    static constexpr const char* TAG_MOBGI = "mobgi";
    static constexpr const char* TAG_INMOBI = "inmobi";
    static constexpr const char* TAG_ADMOB = "admob";
    static constexpr const char* TAG_TAPDB = "tapdb";
    static constexpr const char* TAG_LMAD = "lmad";

    static constexpr const char* kResourcePath = "LMAdConfigData";
    static constexpr const char* kIdentifierResourcePath = "AndroidConfig/LMADLocalData";

    // An identifier entry as an editor shows it.
    struct GameADIDItem {
        std::string Key;
        std::string Value;
    };

    E_AndroidAdPlatform AndroidBannerPlatform = E_AndroidAdPlatform::LMADSDK;
    E_IOSAdPlatform IOSBannerPlatform = E_IOSAdPlatform::GOOGLE_ADMOB;
    E_AndroidAdPlatform AndroidInstPlatform = E_AndroidAdPlatform::LMADSDK;
    E_IOSAdPlatform IOSInstPlatform = E_IOSAdPlatform::GOOGLE_ADMOB;
    E_AndroidAdPlatform AndroidVideoPlatform = E_AndroidAdPlatform::LMADSDK;
    E_IOSAdPlatform IOSVideoAdPlatform = E_IOSAdPlatform::MOBGI;
    // In the identifier file's order.
    std::vector<std::pair<std::string, std::string>> AdConfigureIDs;

    // The configuration resource's text over the defaults; nothing, with the reason, when it is
    // not such an object.
    static std::optional<ScriptableLMADConfig> FromJson(const std::string& text,
                                                        std::string& error);

    // Replaces AdConfigureIDs with the identifier file; a missing file leaves them, a malformed
    // one is logged as an error and leaves them too.
    void LoadConfigureJson();
    // The identifier stored under `key`, letter case ignored; nothing when there is none.
    std::optional<std::string> GetAdConfigureID(const std::string& key) const;
};

}  // namespace com::quennel::lumora
