#pragma once
// The checksummed store as the game uses it: typed values by key with defaults, kept in
// "xplayerprefs.sav" in the app's private files directory with a backup in the player
// preferences. The store loads itself on first use (bringing up XPlayerPrefsAppListener, which
// saves it when the app goes to the background) and writes when asked. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/prefs/XPlayerPrefsSaveModel.h"
#include "platform/engine/Transform.h"

namespace com::quennel::lumora {

class XPlayerPrefs {
public:
    static constexpr char SaveFileName[] = "xplayerprefs.sav";
    static constexpr char SavedMessage[] = "XPlayerPref Data saved.";

    static void Init();

    // The app's private files directory, asked of the platform on every call.
    static std::string GetSaveDirectory();
    static std::string GetSavePath();

    // False, with the reason in the error log, when the value could not be stored (a key or
    // text that is not UTF-8).
    static bool TrySetInt(const std::string& key, std::int32_t value);
    static bool TrySetFloat(const std::string& key, float value);
    static bool TrySetBool(const std::string& key, bool value);
    static bool TrySetString(const std::string& key, const std::string& value);
    static bool TrySetVector2(const std::string& key, engine::Vector2 value);
    static bool TrySetVector3(const std::string& key, engine::Vector3 value);

    static void SetInt(const std::string& key, std::int32_t value) { TrySetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { TrySetFloat(key, value); }
    static void SetBool(const std::string& key, bool value) { TrySetBool(key, value); }
    static void SetString(const std::string& key, const std::string& value) { TrySetString(key, value); }
    static void SetVector2(const std::string& key, engine::Vector2 value) { TrySetVector2(key, value); }
    static void SetVector3(const std::string& key, engine::Vector3 value) { TrySetVector3(key, value); }

    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static engine::Vector2 GetVector2(const std::string& key, engine::Vector2 defaultValue = {});
    static engine::Vector3 GetVector3(const std::string& key, engine::Vector3 defaultValue = {});

    static bool HasKey(const std::string& key);
    // Removes the key from every pool; written with the next save.
    static void DeleteKey(const std::string& key);
    // Empties the store and saves at once.
    static void DeleteAll();
    // Writes the store when it changed; "XPlayerPref Data saved." is logged when the frame was
    // written or found already written.
    static void Save();

    static bool IsLoaded() { return isLoaded; }
    // Drops the loaded store, as at the start of a new run: the next call loads the file again.
    // For tests and tools; the game never calls it.
    static void Unload();

private:
    // Loads the store on the first call of a run; every operation but the two path queries
    // starts with it.
    static void PreCheckSaveData();
    static XPlayerPrefsSaveModel& Model();

    static inline bool isLoaded = false;
    static inline std::unique_ptr<XPlayerPrefsSaveModel> saveModel;
    static inline std::function<void()> completion;
};

}  // namespace com::quennel::lumora
