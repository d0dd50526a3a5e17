/*
 * Turns the advertising flags into settings in two stages. Extract walks the argument list, checks
 * each advertising value and hands the remaining arguments back. Apply later merges the settings
 * file, the environment variable and those flags into a local simulator configuration and server
 * origin, so a refusal on the way returns before the simulator is configured. Once the server is
 * accepted, it configures the simulated networks, installs the desktop bridge and stores the
 * player's switch.
 */
#include "ads/AdsCommandLine.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/GameAdManager.h"
#include "platform/admob/AdSimulator.h"
#include "platform/engine/Debug.h"
#include "platform/lmadsdk/LMADSDKDesktopBridge.h"
#include "promotion/feed/NorvelAdAdc.h"

namespace ads {

const char* const AdsCommandLine::kUsage =
    "  --ads-off | --ads-on      switch advertisements off or on (stored for later runs)\n"
    "  --ad-server ORIGIN        the publisher's ad server (https://host[:port]); also "
    "$VELMIRA_AD_SERVER\n"
    "  --ad-settings FILE        ad settings (default <data dir>/ads.json)\n"
    "  --ad-fill RATE            simulated networks: share of loads that fill, 0..1\n"
    "  --ad-latency SECONDS      simulated networks: time until a load completes\n"
    "  --ad-fail KIND:N[+N...]   simulated networks: the N-th banner, interstitial or video load "
    "fails\n";

namespace {

// Accepts a number within the closed range and leaves `out` alone on failure. std::stod throws on
// empty or overflowing text, which becomes false here.
bool ParseNumber(const std::string& text, double low, double high, double& out) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        // The whole text must be used: "0.5x" stops after 3 of 4 characters and is refused. The
        // negated range test also refuses NaN, for which both comparisons are false.
        if (used != text.size() || !(v >= low && v <= high)) return false;
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<AdsCommandLine> AdsCommandLine::Extract(std::vector<std::string>& args,
                                                      std::string& error) {
    AdsCommandLine cl;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing `i` consumes the value, so the loop does not meet it again as an argument. `a`
        // stays bound to the flag's own element, so later error texts still name the flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--ads-off" || a == "--ads-on") {
            cl.adsOff = a == "--ads-off";
        } else if (a == "--ad-server") {
            if (!value(cl.adServer)) return std::nullopt;
        } else if (a == "--ad-settings") {
            if (!value(cl.settingsFile)) return std::nullopt;
        } else if (a == "--ad-fill" || a == "--ad-latency") {
            if (!value(v)) return std::nullopt;
            double n = 0;
            bool fill = a == "--ad-fill";
            // Both flags share this check and differ in the upper limit: "2" is refused as a fill
            // rate but accepted as a latency.
            if (!ParseNumber(v, 0, fill ? 1 : 60, n)) {
                error = a + (fill ? " takes a number from 0 to 1" : " takes seconds from 0 to 60") +
                        ", not \"" + v + "\"";
                return std::nullopt;
            }
            (fill ? cl.fillRate : cl.latency) = n;
        } else if (a == "--ad-fail") {
            if (!value(v)) return std::nullopt;
            // A scratch object tests the specification now; only its text is kept, because Apply
            // builds the real settings after reading the file.
            admob::AdSimulatorSettings check;
            if (!check.AddFailures(v, error)) return std::nullopt;
            cl.failures.push_back(v);
        } else {
            rest.push_back(a);
        }
    }
    // Reached only when every flag was accepted, so a failed call leaves `args` as it was.
    args = std::move(rest);
    return cl;
}

bool AdsCommandLine::Apply(const std::filesystem::path& dataDir, std::string& error) const {
    admob::AdSimulatorSettings simulator;
    std::string server;

    std::filesystem::path file = settingsFile;
    // The default file is optional and looked for only without --ad-settings; a file named by that
    // flag must be readable or Apply fails.
    if (file.empty() && !dataDir.empty() && std::filesystem::exists(dataDir / kSettingsFileName)) {
        file = dataDir / kSettingsFileName;
    }
    if (!file.empty()) {
        auto text = ReadFile(file);
        if (!text) {
            error = "cannot read the ad settings " + file.string();
            return false;
        }
        // With exceptions turned off, malformed text gives a discarded value instead of a throw.
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            error = file.string() + ": not a JSON object";
            return false;
        }
        for (const auto& [name, value] : json.items()) {
            if (name == "ad_server" && value.is_string()) {
                server = value.get<std::string>();
            } else if (name == "simulator" && value.is_object()) {
                if (!simulator.Merge(value.dump(), error)) {
                    error = file.string() + ": " + error;
                    return false;
                }
            } else {
                error = file.string() + ": unknown or mistyped member \"" + name + "\"";
                return false;
            }
        }
    }
    // The last assignment wins: file, then environment, then flag. An empty variable counts as
    // unset and keeps the file's origin.
    if (const char* env = std::getenv(kServerVariable); env && *env) server = env;
    if (!adServer.empty()) server = adServer;

    // These follow the merge so that the flags override the file's values.
    if (fillRate) simulator.fillRate = *fillRate;
    if (latency) simulator.latencySeconds = *latency;
    for (const auto& spec : failures) {
        if (!simulator.AddFailures(spec, error)) return false;
    }
    std::string why;
    // This comes before the calls below, so a refused origin leaves the simulator and the stored
    // switch untouched.
    if (!NorvelAdAdc::SetServer(server, why)) {
        error = why;
        return false;
    }

    admob::AdSimulator::Configure(simulator);
    lmadsdk::LMADSDKDesktopBridge::InstallOverCurrent();
    if (adsOff) GameAdManager::Instance().SetAdRemove(*adsOff);
    if (NorvelAdAdc::Server().empty())
        engine::Debug::Log("No ad server is set: the house-ad feed is off");
    return true;
}

}  // namespace ads
