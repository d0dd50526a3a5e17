#pragma once
// Player preferences: texts, integers and floats by key, kept in memory until Save() (and at
// quit). Save() writes <data dir>/playerprefs.json atomically: temporary file, fsync, rename,
// fsync of the directory, so a crash leaves the old or the new file, never a half-written one.
// A file that does not parse is kept aside (playerprefs.json.corrupt, then .corrupt.1, … so no
// earlier copy is overwritten) and the store starts empty; an entry that is damaged on its own is
// dropped with a warning and the others are kept, with the original file kept aside as well.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // A value the file could not hold faithfully (a text that is not UTF-8, a float that is NaN
    // or infinite) is refused with an error logged: false, and the old value stays.
    static bool SetString(const std::string& key, const std::string& value);
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now; false (with an error logged) when it could not be written.
    static bool Save();

    // Where the store lives; Load reads it (the runtime does this at start-up). A read-only load
    // (for tools that only look) never moves or copies a damaged file.
    enum class LoadMode { KeepDamagedAside, ReadOnly };
    static void Load(const std::filesystem::path& dataDir, LoadMode mode = LoadMode::KeepDamagedAside);
    static std::filesystem::path FilePath();
    enum class Kind { String, Int, Float };
    struct Entry {
        std::string key;
        Kind kind;
        std::string text;  // the value as text
    };
    static std::vector<Entry> List();
    static bool IsDirty();
};

}  // namespace engine
