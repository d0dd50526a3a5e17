#include "platform/engine/PlayerPrefs.h"

#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

struct Store {
    std::map<std::string, Value> values;
    std::filesystem::path path;
    bool dirty = false;
};

Store& S() {
    static Store store;
    return store;
}

constexpr const char* kFileName = "playerprefs.json";

std::string ToText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    nlohmann::json j = static_cast<double>(std::get<float>(v));
    return j.dump();
}

}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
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

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    S().values[key] = value;
    S().dirty = true;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    S().dirty = true;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    S().values[key] = value;
    S().dirty = true;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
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
            e["value"] = static_cast<double>(std::get<float>(value));
        }
        entries[key] = std::move(e);
    }
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["entries"] = std::move(entries);
    std::error_code ec;
    std::filesystem::create_directories(s.path.parent_path(), ec);
    std::string error;
    if (!AtomicFile::Write(s.path, doc.dump(2) + "\n", &error)) {
        Debug::LogError("PlayerPrefs: save failed, " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

void PlayerPrefs::Load(const std::filesystem::path& dataDir) {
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
    std::map<std::string, Value> values;
    try {
        auto doc = nlohmann::json::parse(text.str());
        for (const auto& [key, e] : doc.at("entries").items()) {
            const std::string type = e.at("type").get<std::string>();
            const auto& v = e.at("value");
            if (type == "string") {
                values[key] = v.get<std::string>();
            } else if (type == "int") {
                values[key] = v.get<int>();
            } else if (type == "float") {
                values[key] = static_cast<float>(v.get<double>());
            } else {
                throw std::runtime_error("entry \"" + key + "\" has unknown type \"" + type + "\"");
            }
        }
    } catch (const std::exception& e) {
        std::filesystem::path aside = s.path;
        aside += ".corrupt";
        std::filesystem::rename(s.path, aside, ec);
        Debug::LogError("PlayerPrefs: " + s.path.string() + " is damaged (" + e.what() + "); kept it as " +
                        aside.string() + " and started with empty preferences");
        return;
    }
    s.values = std::move(values);
}

std::filesystem::path PlayerPrefs::FilePath() { return S().path; }

std::vector<PlayerPrefs::Entry> PlayerPrefs::List() {
    std::vector<Entry> out;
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
