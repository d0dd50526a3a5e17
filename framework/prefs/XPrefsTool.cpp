/*
 * Runs the xprefs commands, which list the store, check its file step by step, or write one entry.
 * Run parses the arguments and turns down bad ones before UseDataDirectory sets the data path and
 * loads the player preferences, where the backup copy lives. Listing goes through a save model of
 * its own, which may fall back to that backup, whereas verifying parses the raw bytes of the file
 * and so judges the file alone. Setting goes through the XPlayerPrefs facade, then reads the
 * result back with a separate model before it reports success.
 */
#include "framework/prefs/XPrefsTool.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <system_error>

#include "framework/prefs/SaveFileOps.h"
#include "framework/prefs/SaveFrame.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "framework/prefs/XPlayerPrefsSaveModel.h"
#include "framework/prefs/XPrefsText.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"

namespace com::quennel::lumora {
namespace {

constexpr char kUsage[] =
    "usage: velmira xprefs dump [--data-dir DIR]\n"
    "       velmira xprefs verify [--data-dir DIR]\n"
    "       velmira xprefs set KEY VALUE --int|--float|--bool|--string [--data-dir DIR]\n";

struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    // Unset means the flag was not given, and UseDataDirectory then picks the directory.
    std::optional<std::string> dataDir;
    std::vector<std::string> types;  // --int, --float, --bool, --string as given
};

// Options and positional arguments may come in any order after the command, and a later --data-dir
// replaces an earlier one. On false the reason and the usage are already printed. The command's
// name and the number of arguments are left for Run and Set to check.
bool Parse(const std::vector<std::string>& args, Arguments& parsed, std::ostream& err) {
    // Nothing but the data directory (which the game passes on) names no command: the usage says
    // which there are.
    if (args.empty() || args[0].starts_with("--data-dir")) {
        err << kUsage;
        return false;
    }
    parsed.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "xprefs: --data-dir needs a directory\n" << kUsage;
                return false;
            }
            // Stepping i here consumes the directory, so the loop does not take it for a
            // positional argument as well.
            parsed.dataDir = args[++i];
        } else if (a.starts_with("--data-dir=")) {
            parsed.dataDir = a.substr(11);
        } else if (a == "--int" || a == "--float" || a == "--bool" || a == "--string") {
            // Repeats are kept, so that Set can refuse "--int --float" by the count instead of
            // letting the last one win.
            parsed.types.push_back(a);
        } else if (a == "--") {
            // Whatever follows "--" is taken literally, which allows keys that start with two
            // dashes. The type flag must therefore stand before it, as in "set --int -- --key 5".
            parsed.positional.insert(parsed.positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            err << "xprefs: unknown option " << a << "\n" << kUsage;
            return false;
        } else {
            // A single dash does not make an option, so "-5" arrives here and can be the value of
            // --int.
            parsed.positional.push_back(a);
        }
    }
    return true;
}

// The player's data directory: the flag, else the one the runtime already uses, else the default.
// dump and verify only look: a damaged playerprefs.json is reported, never moved aside.
void UseDataDirectory(const std::optional<std::string>& flag,
                      engine::PlayerPrefs::LoadMode mode = engine::PlayerPrefs::LoadMode::KeepDamagedAside) {
    std::filesystem::path dir;
    if (flag) {
        dir = *flag;
    } else if (!engine::Application::persistentDataPath().empty()) {
        dir = engine::Application::persistentDataPath();
    } else {
        dir = engine::Application::ResolveDataDirectory("");
    }
    engine::Application::persistentDataPath(dir);
    // The backup is a key in these preferences, so they must be loaded before a model falls back
    // to it or DescribeBackup looks for it.
    engine::PlayerPrefs::Load(dir, mode);
}

const char* SourceName(XPlayerPrefsSaveModel::Source source) {
    switch (source) {
        case XPlayerPrefsSaveModel::Source::File: return "file";
        case XPlayerPrefsSaveModel::Source::Backup: return "backup";
        case XPlayerPrefsSaveModel::Source::None: break;
    }
    return "empty";
}

// Prints the key in the map and the Key inside the entry side by side, so a difference between
// them is visible. The callback renders the value part, which varies by entry type.
template <class Entry, class Fields>
void DumpPool(std::ostream& out, const char* name, const XPlayerPrefsSaveModel::Pool<Entry>& pool, Fields fields) {
    out << name << ": " << pool.size() << "\n";
    for (const auto& [key, entry] : pool) {
        out << "  " << XPrefsText::Quoted(key) << ": Key " << XPrefsText::Quoted(entry.Key) << ", " << fields(entry) << "\n";
    }
}

// LoadFromData logs its failures instead of throwing. When nothing could be loaded, the fresh
// model stays as it was built, the source reads "empty", the pools list 0 entries and the result
// is still Ok.
int Dump(std::ostream& out) {
    XPlayerPrefsSaveModel model;
    model.LoadFromData(XPlayerPrefs::GetSaveDirectory(), XPlayerPrefs::SaveFileName);
    out << "store: " << XPlayerPrefs::GetSavePath() << "\n";
    out << "loaded from: " << SourceName(model.LoadSource()) << "\n";
    out << "IsLoaded: " << (model.IsLoaded() ? "true" : "false") << "\n";
    using T = XPrefsText;
    DumpPool(out, "strPool", model.strPool(), [](const UString& e) { return "Value " + T::Quoted(e.Value); });
    DumpPool(out, "floatPool", model.floatPool(), [](const UFloat& e) { return "Value " + T::Float(e.Value); });
    DumpPool(out, "intPool", model.intPool(), [](const UInteger& e) { return "Value " + std::to_string(e.Value); });
    DumpPool(out, "boolPool", model.boolPool(),
             [](const UBoolean& e) { return std::string("Value ") + (e.Value ? "true" : "false"); });
    DumpPool(out, "vector2Pool", model.vector2Pool(), [](const UVector2& e) {
        return "ValueX " + T::Float(e.ValueX) + ", ValueY " + T::Float(e.ValueY);
    });
    DumpPool(out, "vector3Pool", model.vector3Pool(), [](const UVector3& e) {
        return "ValueX " + T::Float(e.ValueX) + ", ValueY " + T::Float(e.ValueY) + ", ValueZ " + T::Float(e.ValueZ);
    });
    return XPrefsTool::Ok;
}

// The cast shows a negative CRC by its bit pattern: -1 prints as 0xFFFFFFFF.
std::string Hex(std::int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

// The view borrows the vector's memory, so the vector must outlive it and stay unmodified.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One line on the backup; it does not change the verdict on the file.
void DescribeBackup(std::ostream& out, const std::vector<std::uint8_t>& file) {
    std::string key = std::string(XPlayerPrefs::SaveFileName) + XPlayerPrefsSaveModel::BK_SUFFIX;
    out << "backup: ";
    if (!engine::PlayerPrefs::HasKey(key)) {
        out << "absent\n";
        return;
    }
    std::vector<std::uint8_t> frame;
    try {
        frame = XPlayerPrefsSaveModel::DecodeBase64(engine::PlayerPrefs::GetString(key));
    } catch (const std::exception&) {
        out << "not Base64\n";
        return;
    }
    auto parsed = SaveFrame::Parse(frame);
    if (!parsed.ok()) {
        out << "damaged (" << SaveFrame::CheckName(parsed.check) << ")\n";
        return;
    }
    try {
        // The model is discarded; the call matters for its exception, since a frame with a
        // matching CRC can still hold a body that does not parse.
        XPlayerPrefsSaveModel::FromJson(AsText(parsed.body));
    } catch (const std::exception&) {
        out << "damaged (body)\n";
        return;
    }
    // The two can differ without damage: a save writes the backup first, so one that stops before
    // the file is written leaves a newer backup.
    out << (frame == file ? "valid, the same frame as the file\n" : "valid, a different frame from the file\n");
}

// Checks run from the outside in, from length and tag to CRC and body, and the first failure ends
// the run, because the later ones rely on what the earlier ones established.
int Verify(std::ostream& out, std::ostream& err) {
    std::filesystem::path path = XPlayerPrefs::GetSavePath();
    auto ops = SaveFileOps::Default();
    std::vector<std::uint8_t> file;
    // The existence test sits inside the try too, so an error while looking for the file counts as
    // damage, not as a missing file.
    try {
        if (!ops->Exists(path)) {
            out << "no file at " << path.string() << "\n";
            return XPrefsTool::NoFile;
        }
        file = ops->ReadAll(path);
    } catch (const std::exception& e) {
        err << "xprefs: " << e.what() << "\n";
        out << "result: damaged (read)\n";
        return XPrefsTool::Damaged;
    }
    out << "file: " << path.string() << " (" << file.size() << " bytes)\n";
    auto frame = SaveFrame::Parse(file);
    // Shared ending of the failed checks below: the line on the backup comes before the verdict,
    // as it does for a valid file.
    auto damaged = [&](const char* check) {
        DescribeBackup(out, file);
        out << "result: damaged (" << check << ")\n";
        return XPrefsTool::Damaged;
    };

    if (frame.check == SaveFrame::Check::TooShort) {
        out << "length: FAILED the file has " << file.size() << " bytes, fewer than the " << SaveFrame::HeaderSize
            << "-byte header\n";
        return damaged("length");
    }
    if (frame.check == SaveFrame::Check::BadTag) {
        out << "tag: FAILED found " << XPrefsText::Quoted(frame.tag1) << " " << XPrefsText::Quoted(frame.tag2)
            << ", expected \"SAVE\" \"DATA\"\n";
        return damaged("tag");
    }
    out << "tag: ok\n";
    // Cannot wrap below zero, because a file shorter than the header has already returned.
    std::size_t after = file.size() - SaveFrame::HeaderSize;
    // The length field must match the rest of the file exactly. With a field of 100, both 90 and
    // 110 bytes after the header fail.
    if (frame.check == SaveFrame::Check::NegativeLength || frame.truncated || frame.trailingBytes > 0) {
        out << "length: FAILED the length field says " << frame.length << " bytes, the file holds " << after
            << " after the header\n";
        return damaged("length");
    }
    out << "length: ok (" << frame.length << " bytes)\n";
    if (frame.check == SaveFrame::Check::CrcMismatch) {
        out << "crc: FAILED stored " << Hex(frame.storedCrc) << ", body has " << Hex(frame.computedCrc) << "\n";
        return damaged("crc");
    }
    out << "crc: ok (" << Hex(frame.storedCrc) << ")\n";
    try {
        auto model = XPlayerPrefsSaveModel::FromJson(AsText(frame.body));
        out << "body: ok (" << model.EntryCount() << " entries)\n";
    } catch (const std::exception& e) {
        out << "body: FAILED " << e.what() << "\n";
        return damaged("body");
    }
    DescribeBackup(out, file);
    out << "result: valid\n";
    return XPrefsTool::Ok;
}

bool ParseInt(const std::string& text, std::int32_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops at the x and is refused, as are "+5", " 5" and
    // 2147483648, which overflows.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseFloat(const std::string& text, float& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // As in ParseInt, leftovers and out-of-range values such as "1e50" are refused, but "nan" and
    // "inf" are accepted.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseBool(std::string text, bool& value) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The comma operator stores the value and then returns true, meaning that the text was
    // understood. The next line therefore also returns true for "false".
    if (text == "true" || text == "1") return value = true, true;
    if (text == "false" || text == "0") return value = false, true;
    return false;
}

// Validates everything first, so a usage error neither starts a runtime nor loads or changes any
// data.
int Set(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.positional.size() != 2 || args.types.size() != 1) {
        err << "xprefs set: give KEY, VALUE and one of --int, --float, --bool, --string\n" << kUsage;
        return XPrefsTool::Usage;
    }
    const std::string& key = args.positional[0];
    const std::string& text = args.positional[1];
    const std::string& type = args.types[0];
    std::int32_t i = 0;
    float f = 0;
    bool b = false;
    // Only the parser of the chosen type runs; --string takes the text as it is.
    if ((type == "--int" && !ParseInt(text, i)) || (type == "--float" && !ParseFloat(text, f)) ||
        (type == "--bool" && !ParseBool(text, b))) {
        err << "xprefs set: " << XPrefsText::Quoted(text) << " is not a valid " << type.substr(2) << "\n";
        return XPrefsTool::Usage;
    }

    // The facade brings up its listener component, which needs a running engine.
    std::optional<engine::Runtime> runtime;
    // Held by the optional at function level, a runtime created here lasts until Set returns and
    // so covers the facade calls below.
    if (!engine::Runtime::CurrentOrNull()) runtime.emplace();
    UseDataDirectory(args.dataDir);
    XPlayerPrefs::Unload();  // load from this directory, whatever was loaded before

    bool stored = type == "--int"     ? XPlayerPrefs::TrySetInt(key, i)
                  : type == "--float" ? XPlayerPrefs::TrySetFloat(key, f)
                  : type == "--bool"  ? XPlayerPrefs::TrySetBool(key, b)
                                      : XPlayerPrefs::TrySetString(key, text);
    if (!stored) {
        err << "xprefs set: the value was refused (see the error above)\n";
        return XPrefsTool::Failed;
    }
    XPlayerPrefs::Save();

    // Report success only for what a later run will read back from the file.
    XPlayerPrefsSaveModel check;
    check.LoadFromData(XPlayerPrefs::GetSaveDirectory(), XPlayerPrefs::SaveFileName);
    // A value found through the backup does not count: the backup is written before the file, so
    // it can hold the new value although the file was never updated.
    bool there = check.LoadSource() == XPlayerPrefsSaveModel::Source::File;
    if (there) {
        // contains is needed besides the comparison, as setting 0 would otherwise match the
        // default that GetInt returns for a missing key.
        if (type == "--int") there = check.intPool().contains(key) && check.GetInt(key, 0) == i;
        if (type == "--float") {
            float got = check.GetFloat(key, 0);
            // Comparing bits tells -0.0 from 0.0, which == treats as equal. NaN is tested
            // separately, because the file stores it as the text "NaN" and its exact bits are not
            // kept.
            there = check.floatPool().contains(key) &&
                    (std::isnan(f) ? std::isnan(got) : std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(f));
        }
        if (type == "--bool") there = check.boolPool().contains(key) && check.GetBool(key, !b) == b;
        if (type == "--string") there = check.strPool().contains(key) && check.GetString(key, "") == text;
    }
    if (!there) {
        err << "xprefs set: the value did not reach " << XPlayerPrefs::GetSavePath() << "\n";
        return XPrefsTool::Failed;
    }
    out << "set " << type.substr(2) << " " << XPrefsText::Quoted(key) << " in " << XPlayerPrefs::GetSavePath() << "\n";
    return XPrefsTool::Ok;
}

}  // namespace

int XPrefsTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    if (!Parse(args, parsed, err)) return Usage;
    // Set checks its own arguments, so it branches off before the test below, which refuses
    // positional arguments and type flags for the other two commands.
    if (parsed.command == "set") return Set(parsed, out, err);
    if (parsed.command != "dump" && parsed.command != "verify") {
        err << "xprefs: unknown command " << parsed.command << "\n" << kUsage;
        return Usage;
    }
    if (!parsed.positional.empty() || !parsed.types.empty()) {
        err << "xprefs " << parsed.command << ": unexpected arguments\n" << kUsage;
        return Usage;
    }
    UseDataDirectory(parsed.dataDir, engine::PlayerPrefs::LoadMode::ReadOnly);
    return parsed.command == "dump" ? Dump(out) : Verify(out, err);
}

}  // namespace com::quennel::lumora
