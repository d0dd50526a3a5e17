#pragma once
// The velmira command line: flags shared by the game and its sub-commands.

#include <optional>
#include <string>
#include <vector>

#include "ads/AdsCommandLine.h"

namespace app {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool console = false;    // --console: the game played in the terminal
    bool developer = false;  // --dev: the developer's unlock panel on the title
    std::string script;  // --script FILE, "-" for standard input
    std::string dataDir;
    std::string assets;
    std::string lang;
    std::string logLevel;
    std::string textSize;  // --text-size standard|large|xlarge, kept as the player's choice
    std::string contrast;  // --contrast normal|high, the same
    std::string subcommand;             // prefs, xprefs, lint (empty: play)
    std::vector<std::string> subArgs;   // what follows the sub-command, its own flags included
    ads::AdsCommandLine ads;            // --ads-off, --ad-server and the ad simulator's flags
};

// Parses argv; returns nothing and fills `error` when a flag is unknown or lacks its value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace app
