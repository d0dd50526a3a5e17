/*
 * Turns the program's arguments into a CommandLine, or into nothing plus a message in error. Ad
 * flags are extracted first, then one pass reads the remaining words from left to right. The first
 * sub-command name changes how every word after it is treated.
 */
#include "app/CommandLine.h"

#include "platform/ui/Theme.h"

namespace app {

const char* const kUsage =
    R"(usage: velmira [options]                play the game (a window when a display is there)
       velmira --console                  play in the terminal
       velmira --headless --script FILE   run the game without a window, driven by a script
       velmira --headless --script -      the same, reading commands from standard input
       velmira prefs list|get KEY|set KEY VALUE [--int|--float]|delete KEY [--data-dir DIR]
       velmira xprefs dump|verify [--data-dir DIR]
       velmira xprefs set KEY VALUE --int|--float|--bool|--string [--data-dir DIR]
       velmira lint [--assets DIR] [--update-manifest]

how to play:
  --console           play in the terminal: the page, the speaker and the menus as text
  --headless          no window: fixed-step clock and the off-screen renderer
  --script FILE       driver script (one command a line, '#' starts a comment); implies --headless
  --dev               the developer's panel on the title (unlock whole arcs, start the test scenario)

where things are:
  --data-dir DIR      where saves, preferences and logs live
                      (default $VELMIRA_DATA_DIR, else $XDG_DATA_HOME/velmira, else ~/.local/share/velmira)
  --assets DIR        asset root holding Resources/ and AppAssets/ (default: the installed assets,
                      or $VELMIRA_ASSETS)

language and log:
  --lang LANG         the story's language as a locale name: zh_CN (Simplified Chinese) or zh_TW
                      (zh_HK, zh_Hant: Traditional Chinese); default from $LANG
  --log-level LEVEL   least level shown on stderr: debug, info, warning (the default), error,
                      exception, none; the log file has every line

reading:
  --text-size SIZE    text size, kept as the player's setting: standard, large, xlarge
  --contrast MODE     normal or high (high-contrast screens), kept as the player's setting

  --help              this text

driver commands:
  frames N | seconds S | wait-for TEXT [MAX_S] | read-until TEXT [MAX_S] | tap TEXT | tap @path
  tap-at X Y | scroll X Y NOTCHES | key NAME | key-down NAME | key-up NAME | window W H
  expect TEXT | expect-not TEXT | expect-hidden TEXT | expect-scene NAME | expect-log TEXT
  check-layout | sounds | expect-sound TEXT | app pause|resume|focus|blur|quit | pref get KEY
  dump | screenshot FILE

advertising:
)";

// On failure the result is nullopt and error says why; the first bad word ends the parse. Later
// options overwrite earlier ones, so of two --lang values the second counts.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& argsIn, std::string& error) {
    CommandLine cl;
    std::vector<std::string> args = argsIn;
    // The ad flags go first, and from a copy because argsIn is const: the loop below knows none of
    // them and would refuse them as unknown.
    auto adFlags = ads::AdsCommandLine::Extract(args, error);
    if (!adFlags) return std::nullopt;
    cl.ads = std::move(*adFlags);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the current option and moves i past it, so the loop does not read
        // it again as an option. The word is taken whatever it looks like, which is how "--script
        // -" works. When the option is the last word, it sets the error and returns false.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // In "prefs get KEY --data-dir D", the name sets subcommand, "get" and "KEY" go to
        // subArgs, and D still lands in dataDir. Unknown flags are not refused here but handed on,
        // and so is --help when it follows the name.
        if (!cl.subcommand.empty()) {
            // Sub-commands take their own flags, but the shared ones are understood anywhere.
            if (a == "--data-dir" || a == "--assets") {
                if (!value(a == "--data-dir" ? cl.dataDir : cl.assets)) return std::nullopt;
            } else {
                cl.subArgs.push_back(a);
            }
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Only noted; the parse goes on, so a bad option after --help still fails.
            cl.help = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--console") {
            cl.console = true;
        } else if (a == "--dev") {
            cl.developer = true;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(cl.assets)) return std::nullopt;
        } else if (a == "--lang") {
            if (!value(cl.lang)) return std::nullopt;
        } else if (a == "--log-level") {
            if (!value(cl.logLevel)) return std::nullopt;
        } else if (a == "--text-size") {
            ui::TextSize size;
            if (!value(cl.textSize)) return std::nullopt;
            // The parsed size is used only as a check and then dropped; the CommandLine keeps the
            // player's text. Checking here reports a wrong word before anything starts.
            if (!ui::ParseTextSize(cl.textSize, size)) {
                error = "--text-size takes standard, large or xlarge, not \"" + cl.textSize + "\"";
                return std::nullopt;
            }
        } else if (a == "--contrast") {
            ui::Contrast contrast;
            if (!value(cl.contrast)) return std::nullopt;
            // Checked in the same way as the text size, with the text itself kept.
            if (!ui::ParseContrast(cl.contrast, contrast)) {
                error = "--contrast takes normal or high, not \"" + cl.contrast + "\"";
                return std::nullopt;
            }
        } else if (a == "prefs" || a == "xprefs" || a == "lint") {
            // Options before the name have been read as ordinary ones, so "--log-level debug lint"
            // keeps its level; placed after the name, the same two words would go to subArgs.
            cl.subcommand = a;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Done after the loop so that the order of options does not matter: "--script run.txt" alone
    // gives the same result as with --headless before or after it.
    if (!cl.script.empty() && !cl.headless) cl.headless = true;  // a script only makes sense headless
    return cl;
}

}  // namespace app
