/*
 * Keeps typed preferences in one in-memory map and stores them as a JSON file. Load picks the file
 * and fills the map, the setters change the map and mark it dirty, and Save writes the whole map
 * out. Values that could not be written and read back unchanged are refused by the setters, and
 * Load checks every entry by the same standard. Nothing here takes a lock, so callers must not use
 * it from several threads at once.
 */
#include "platform/engine/PlayerPrefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SaveHealth.h"

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

// An empty path means the store lives in memory only; dirty means the map has changes that no
// successful Save has covered.
struct Store {
    std::map<std::string, Value> values;
    std::filesystem::path path;
    bool dirty = false;
};

// Built on first use, so it is ready even for callers that run during static initialization.
Store& S() {
    static Store store;
    return store;
}

constexpr const char* kFileName = "playerprefs.json";

// A float is widened to double before printing, so 0.1f reads as 0.10000000149011612.
std::string ToText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    nlohmann::json j = static_cast<double>(std::get<float>(v));
    return j.dump();
}

// Relies on dump() throwing for invalid UTF-8. Save dumps the whole store at once, so a single bad
// text let in would make every later save throw.
bool IsUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// One stored entry, or the reason it cannot be read back as what was written.
std::variant<Value, std::string> ReadEntry(const nlohmann::json& e) {
    if (!e.is_object()) return std::string("is not an object");
    auto type = e.find("type");
    auto v = e.find("value");
    if (type == e.end() || !type->is_string() || v == e.end()) return std::string("lacks its type or value");
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "string") {
        if (!v->is_string()) return std::string("is not a text");
        // The explicit Value matters: a bare std::string would select the other alternative and be
        // taken for the reason of a failure.
        return Value(v->get<std::string>());
    }
    if (t == "int") {
        // Range-checked: a number outside int's range is damage, never a wrapped or saturated cast.
        if (v->is_number_integer()) {
            // The parser keeps non-negative integers as unsigned and negative ones as signed, so
            // each needs its own range check. 2147483648 is one above the int maximum and is
            // refused.
            if (v->is_number_unsigned()) {
                auto u = v->get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Value(static_cast<int>(u));
            } else {
                auto i = v->get<std::int64_t>();
                if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                    return Value(static_cast<int>(i));
            }
        }
        return std::string("is not an integer in range");
    }
    if (t == "float") {
        // Whole numbers are accepted too, so a 3 in the file becomes 3.0f.
        if (v->is_number()) {
            double d = v->get<double>();
            // Checked before the cast: 1e39 is a finite double but lies beyond the float range.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                return Value(static_cast<float>(d));
        }
        return std::string("is not a finite float");
    }
    return "has unknown type \"" + t + "\"";
}

}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    // No conversion between types: a key set as an int yields the default here, as if it were
    // absent. GetInt and GetFloat do the same.
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    auto* f = std::get_if<float>(&it->second);
    return f ? *f : defaultValue;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    // Checked before the map is touched, so a refused call leaves the old value and the dirty flag
    // alone.
    if (!IsUtf8(key) || !IsUtf8(value)) {
        Debug::LogError("PlayerPrefs: refused \"" + key + "\": keys and texts must be UTF-8");
        return false;
    }
    // Replaces any earlier value of the key, whatever its type was.
    S().values[key] = value;
    S().dirty = true;
    return true;
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    if (!IsUtf8(key)) {
        Debug::LogError("PlayerPrefs: refused a key that is not UTF-8");
        return false;
    }
    S().values[key] = value;
    S().dirty = true;
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    // JSON has no form for NaN or infinity, so they could not be read back as floats.
    if (!IsUtf8(key) || !std::isfinite(value)) {
        Debug::LogError("PlayerPrefs: refused \"" + key + "\": a float must be finite and its key UTF-8");
        return false;
    }
    S().values[key] = value;
    S().dirty = true;
    return true;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting an absent key changes nothing and so does not mark the store dirty.
    if (S().values.erase(key)) S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    S().values.clear();
    S().dirty = true;
}

bool PlayerPrefs::Save() {
    auto& s = S();
    if (s.path.empty()) {
        s.dirty = false;  // memory-only store (no data directory): nothing to write
        return true;
    }
    // The map iterates in key order and the ordered object keeps insertion order, so equal
    // contents give the same text each time.
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    for (const auto& [key, value] : s.values) {
        nlohmann::ordered_json e;
        if (auto* str = std::get_if<std::string>(&value)) {
            e["type"] = "string";
            e["value"] = *str;
        } else if (auto* i = std::get_if<int>(&value)) {
            e["type"] = "int";
            e["value"] = *i;
        } else {
            e["type"] = "float";
            // A double holds every float exactly, so the cast back in ReadEntry restores the same
            // value.
            e["value"] = static_cast<double>(std::get<float>(value));
        }
        entries[key] = std::move(e);
    }
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["entries"] = std::move(entries);
    std::error_code ec;
    // The error code is not looked at here; success is judged by the write that follows.
    std::filesystem::create_directories(s.path.parent_path(), ec);
    std::string error;
    int err = 0;
    if (!AtomicFile::Write(s.path, doc.dump(2) + "\n", &error, &err)) {
        Debug::LogError("PlayerPrefs: save failed, " + error);
        SaveHealth::ReportFailure(err, error);
        return false;  // still dirty: the next save, or the one at quit, tries again
    }
    SaveHealth::ReportSuccess();
    s.dirty = false;
    return true;
}

// Replaces the whole store, unsaved changes included. Every early return below leaves it empty but
// already bound to the new path, so a later Save writes there.
void PlayerPrefs::Load(const std::filesystem::path& dataDir, LoadMode mode) {
    auto& s = S();
    s.values.clear();
    s.dirty = false;
    s.path = dataDir.empty() ? std::filesystem::path() : dataDir / kFileName;
    if (s.path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(s.path, ec)) return;
    std::ifstream in(s.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();

    // Keeps the damaged original where nothing overwrites it, and says truthfully what happened.
    auto keepAside = [&](const std::string& what, bool move) {
        // Read-only mode reports the damage but neither renames nor copies the file.
        if (mode == LoadMode::ReadOnly) {
            Debug::LogWarning("PlayerPrefs: " + s.path.string() + " " + what + " (left as it is)");
            return;
        }
        const auto aside = AtomicFile::FreeAsideName(s.path);
        std::error_code err;
        // A file that is damaged as a whole is moved away, so the next Load finds none. One with
        // only some bad entries is copied and stays in place.
        if (move) {
            std::filesystem::rename(s.path, aside, err);
        } else {
            std::filesystem::copy_file(s.path, aside, err);
        }
        if (err) {
            Debug::LogError("PlayerPrefs: " + s.path.string() + " " + what + "; could not keep a copy as " +
                            aside.string() + " (" + err.message() + ")");
        } else {
            Debug::LogError("PlayerPrefs: " + s.path.string() + " " + what + "; kept the original as " +
                            aside.string());
        }
    };

    nlohmann::json doc;
    try {
        // An empty file is not valid JSON either and ends up in the handler below.
        doc = nlohmann::json::parse(text.str());
    } catch (const std::exception& e) {
        keepAside(std::string("is damaged (") + e.what() + "), started with empty preferences", true);
        return;
    }
    auto entries = doc.is_object() ? doc.find("entries") : doc.end();
    if (!doc.is_object() || entries == doc.end() || !entries->is_object()) {
        keepAside("is damaged (no entries), started with empty preferences", true);
        return;
    }
    // Gathered in a local map and put in the store only after all entries have been read.
    std::map<std::string, Value> values;
    std::vector<std::string> dropped;
    for (const auto& [key, e] : entries->items()) {
        auto read = ReadEntry(e);
        if (auto* v = std::get_if<Value>(&read)) {
            values[key] = std::move(*v);
        } else {
            Debug::LogWarning("PlayerPrefs: dropped entry \"" + key + "\", which " + std::get<std::string>(read));
            dropped.push_back(key);
        }
    }
    // One copy covers all dropped entries; it is needed because the next Save writes only those
    // that were kept.
    if (!dropped.empty()) {
        keepAside("had " + std::to_string(dropped.size()) + " damaged " +
                      (dropped.size() == 1 ? "entry" : "entries") + ", kept the others",
                  false);
    }
    // The dirty flag stays false even when entries were dropped, since the caller has changed
    // nothing yet.
    s.values = std::move(values);
}

std::filesystem::path PlayerPrefs::FilePath() { return S().path; }

std::vector<PlayerPrefs::Entry> PlayerPrefs::List() {
    std::vector<Entry> out;
    // Entries come out sorted by key, because the map is ordered.
    for (const auto& [key, value] : S().values) {
        Kind kind = std::holds_alternative<std::string>(value) ? Kind::String
                    : std::holds_alternative<int>(value)       ? Kind::Int
                                                               : Kind::Float;
        out.push_back({key, kind, ToText(value)});
    }
    return out;
}

bool PlayerPrefs::IsDirty() { return S().dirty; }

}  // namespace engine
