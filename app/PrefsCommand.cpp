/*
 * Picks an operation by the first word and the exact number of words; what matches none ends at
 * the usage line with code 2. Reading goes through PlayerPrefs::List, while set and delete change
 * the store and then call Save, whose failure gives code 1. Values go to out and complaints to
 * err.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <ostream>

#include "platform/engine/PlayerPrefs.h"

namespace app {
namespace {

const char* KindName(engine::PlayerPrefs::Kind k) {
    switch (k) {
        case engine::PlayerPrefs::Kind::String: return "string";
        case engine::PlayerPrefs::Kind::Int: return "int";
        case engine::PlayerPrefs::Kind::Float: return "float";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    using engine::PlayerPrefs;
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "list" && args.size() == 1) {
        for (const auto& e : PlayerPrefs::List()) out << e.key << " (" << KindName(e.kind) << ") = " << e.text << "\n";
        return 0;
    }
    if (verb == "get" && args.size() == 2) {
        // Searching the list gives the value as text whatever its kind, so no typed getter has to
        // be chosen.
        for (const auto& e : PlayerPrefs::List()) {
            if (e.key == args[1]) {
                out << e.text << "\n";
                return 0;
            }
        }
        err << "no preference named \"" << args[1] << "\"\n";
        return 1;
    }
    if (verb == "delete" && args.size() == 2) {
        // Checked first so that a misspelt key is reported and nothing is saved.
        if (!PlayerPrefs::HasKey(args[1])) {
            err << "no preference named \"" << args[1] << "\"\n";
            return 1;
        }
        PlayerPrefs::DeleteKey(args[1]);
        return PlayerPrefs::Save() ? 0 : 1;
    }
    if (verb == "set" && (args.size() == 3 || args.size() == 4)) {
        const std::string& key = args[1];
        const std::string& value = args[2];
        // Without a flag the value is stored as text, so "set volume 5" stores the string "5".
        const std::string type = args.size() == 4 ? args[3] : "--string";
        if (type == "--int") {
            int v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            // Both tests are needed: "99999999999" is out of range, while "12abc" parses as 12 but
            // stops early.
            if (ec != std::errc() || end != value.data() + value.size()) {
                err << "\"" << value << "\" is not an integer\n";
                return 2;
            }
            if (!PlayerPrefs::SetInt(key, v)) return 1;
        } else if (type == "--float") {
            float v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size()) {
                err << "\"" << value << "\" is not a number\n";
                return 2;
            }
            // from_chars accepts "inf" and "nan", so such values get this far and are refused
            // here.
            if (!PlayerPrefs::SetFloat(key, v)) {
                err << "\"" << value << "\" cannot be stored: a float must be finite\n";
                return 2;
            }
        } else if (type == "--string") {
            if (!PlayerPrefs::SetString(key, value)) {
                err << "the key and the text must be UTF-8\n";
                return 2;
            }
        } else {
            err << "unknown type flag \"" << type << "\" (use --int or --float)\n";
            return 2;
        }
        return PlayerPrefs::Save() ? 0 : 1;
    }
    err << "usage: velmira prefs list | get KEY | set KEY VALUE [--int|--float] | delete KEY [--data-dir DIR]\n";
    return 2;
}

}  // namespace app
