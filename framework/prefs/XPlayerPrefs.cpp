/*
 * Gives the whole program one lazily loaded store behind static calls. Value operations go through
 * Model, which runs PreCheckSaveData first, so callers need no explicit Init. Setters change
 * memory only; Save, or DeleteAll through it, passes the values on to the save model for writing.
 */
#include "framework/prefs/XPlayerPrefs.h"

#include <exception>
#include <filesystem>

#include "framework/SingletonMono.h"
#include "framework/prefs/XPlayerPrefsAppListener.h"
#include "platform/android/ActivityFiles.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

// Turns an exception into a logged message and false. The callers fetch Model() inside the
// callable, so an exception from the first load is caught here too.
template <class Store>
bool TryStore(Store&& store) {
    try {
        store();
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
        return false;
    }
}

}  // namespace

void XPlayerPrefs::Init() { PreCheckSaveData(); }

std::string XPlayerPrefs::GetSaveDirectory() { return android::CurrentActivityFilesDir(); }

std::string XPlayerPrefs::GetSavePath() {
    return (std::filesystem::path(GetSaveDirectory()) / SaveFileName).string();
}

void XPlayerPrefs::PreCheckSaveData() {
    if (isLoaded) return;
    SingletonMono<XPlayerPrefsAppListener>::Instance();
    // Loaded into a local first, so saveModel changes only once LoadFromData has returned.
    auto model = std::make_unique<XPlayerPrefsSaveModel>();
    model->LoadFromData(GetSaveDirectory(), SaveFileName);
    saveModel = std::move(model);
    // Set whatever the load found: a damaged store is not retried within the run.
    isLoaded = true;
}

XPlayerPrefsSaveModel& XPlayerPrefs::Model() {
    PreCheckSaveData();
    // The pointer is set before isLoaded turns true, and Unload resets both, so it is not null
    // here. Don't keep the reference across an Unload.
    return *saveModel;
}

bool XPlayerPrefs::TrySetInt(const std::string& key, std::int32_t value) {
    return TryStore([&] { Model().SetInt(key, value); });
}
bool XPlayerPrefs::TrySetFloat(const std::string& key, float value) {
    return TryStore([&] { Model().SetFloat(key, value); });
}
bool XPlayerPrefs::TrySetBool(const std::string& key, bool value) {
    return TryStore([&] { Model().SetBool(key, value); });
}
bool XPlayerPrefs::TrySetString(const std::string& key, const std::string& value) {
    return TryStore([&] { Model().SetString(key, value); });
}
bool XPlayerPrefs::TrySetVector2(const std::string& key, engine::Vector2 value) {
    return TryStore([&] { Model().SetVector2(key, value); });
}
bool XPlayerPrefs::TrySetVector3(const std::string& key, engine::Vector3 value) {
    return TryStore([&] { Model().SetVector3(key, value); });
}

std::int32_t XPlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Model().GetInt(key, defaultValue);
}
float XPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Model().GetFloat(key, defaultValue);
}
std::string XPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Model().GetString(key, defaultValue);
}
engine::Vector2 XPlayerPrefs::GetVector2(const std::string& key, engine::Vector2 defaultValue) {
    return Model().GetVector2(key, defaultValue);
}
engine::Vector3 XPlayerPrefs::GetVector3(const std::string& key, engine::Vector3 defaultValue) {
    return Model().GetVector3(key, defaultValue);
}

bool XPlayerPrefs::HasKey(const std::string& key) { return Model().HasKey(key); }

void XPlayerPrefs::DeleteKey(const std::string& key) { Model().RemoveKey(key); }

// Saves at once, so the emptied pools replace the stored values without waiting for a later Save.
void XPlayerPrefs::DeleteAll() {
    Model().DeleteAll();
    Save();
}

void XPlayerPrefs::Save() {
    auto& model = Model();
    // Built on the first save and reused. The model calls it only after a save that got through,
    // so the message does not appear when nothing had changed.
    if (!completion) completion = [] { engine::Debug::Log(SavedMessage); };
    model.Save(GetSaveDirectory(), SaveFileName, completion);
}

// Values set since the last save are lost, because nothing is written here.
void XPlayerPrefs::Unload() {
    isLoaded = false;
    saveModel.reset();
}

}  // namespace com::quennel::lumora
