#pragma once
// The advertising flags of the velmira command line, and the desktop set-up they steer: the
// simulated ad networks, the publisher's ad server and the player's switch for advertisements.
//
//   --ads-off / --ads-on        store the player's switch (as SetAdRemove does) and keep it
//   --ad-server ORIGIN          the publisher's ad server, https://host[:port]
//   --ad-settings FILE          settings file (default <data dir>/ads.json when it exists):
//                               {"ad_server": "https://...", "simulator": {...}}
//   --ad-fill RATE              share of loads that fill, 0..1
//   --ad-latency SECONDS        time from a load request to its outcome
//   --ad-fail KIND:N[+N...]     make the N-th load of banner, interstitial or video fail
//
// The ad server comes from the flag, else $VELMIRA_AD_SERVER, else the settings file; with none
// the feed requests fail at once. The simulator members are those of admob::AdSimulatorSettings.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ads {

struct AdsCommandLine {
    static constexpr const char* kServerVariable = "VELMIRA_AD_SERVER";
    static constexpr const char* kSettingsFileName = "ads.json";
    static const char* const kUsage;

    std::optional<bool> adsOff;
    std::string adServer;
    std::string settingsFile;
    std::optional<double> fillRate;
    std::optional<double> latency;
    std::vector<std::string> failures;

    // Takes the advertising flags out of `args` and leaves the others in order. Nothing, with
    // the reason, when one of them lacks its value or has a bad one.
    static std::optional<AdsCommandLine> Extract(std::vector<std::string>& args,
                                                 std::string& error);

    // Sets the desktop's ad networks and the ad server up and stores the switch. Call it once the
    // runtime exists and the data directory is known. False, with the reason, when the settings
    // file or a value in it is refused (nothing is applied then).
    bool Apply(const std::filesystem::path& dataDir, std::string& error) const;
};

}  // namespace ads
