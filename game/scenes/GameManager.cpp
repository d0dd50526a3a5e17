#include "game/scenes/GameManager.h"

#include <stdexcept>

#include "game/scenes/SceneTransition.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "game/state/MasterTables.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"

using engine::PlayerPrefs;

::Storage& GameManager::Storage() {
    GameManager* manager = Instance();
    if (!manager) throw engine::NullReferenceError("GameManager: the scene has no GameManager");
    return manager->_storage;
}

void GameManager::Start() {
    _storage = ::Storage{};
    LoadStorage();
    _sceneLoadedListener =
        engine::SceneManager::AddSceneLoaded([this](engine::Scene&, engine::LoadSceneMode) { IsSceneLoaded = true; });
}

void GameManager::OnDestroy() {
    if (_sceneLoadedListener) engine::SceneManager::RemoveSceneLoaded(_sceneLoadedListener);
    _sceneLoadedListener = 0;
}

void GameManager::Reset() {
    _storage = ::Storage{};
    LoadStorage();
}

void GameManager::LoadStorage() {
    loadProblem_.clear();
    try {
        if (PlayerPrefs::GetInt(kInitialPlayKey, 1) == 1) {
            SeedStorage();
        } else {
            ContinueLoadStorage();
        }
    } catch (const std::exception& e) {
        // A broken table shipped with the game: nothing can start, so say why rather than leave
        // every button dead. The first-play flag stays set, so a repaired install seeds again.
        loadProblem_ = e.what();
        _storage = ::Storage{};
        engine::Debug::LogError(std::string("[GameManager] the progress record cannot be built: ") + e.what());
    }
}

std::string GameManager::LoadProblemMessage() {
    return "游戏数据损坏，无法开始：\n" + loadProblem_ + "\n请重新安装游戏。";
}

// The flag is cleared only once the whole record has been written, so a start-up that fails
// half way seeds again from the beginning next time.
void GameManager::SeedStorage() {
    InitialLoadStorage();
    InitialHintStorage();
    PlayerPrefs::SetInt(kInitialPlayKey, 0);
    PlayerPrefs::Save();
}

void GameManager::InitialLoadStorage() {
    for (auto& row : MasterTables::LoadChapters()) _storage.ProgressDataList.push_back(std::move(row));
    if (_storage.ProgressDataList.empty()) {
        throw std::runtime_error(std::string(MasterTables::kChapterTable) + ": the table has no rows");
    }
    _storage.ProgressDataList.front().IsUnlock = true;
    for (auto& entry : MasterTables::LoadMuseum()) _storage.MuseumDataList.push_back(std::move(entry));
    SaveStorage();
}

void GameManager::InitialHintStorage() {
    for (auto& hint : MasterTables::LoadHints()) _storage.HintDataList.push_back(std::move(hint));
    SaveStorage();
}

void GameManager::ContinueLoadStorage() {
    if (!PlayerPrefs::HasKey(kStorageKey)) {
        ReseedAfterLoss("[GameManager] no StorageData although the first play is over: a new record is seeded");
        return;
    }
    const std::string text = PlayerPrefs::GetString(kStorageKey);
    try {
        _storage = ::Storage::FromJson(text);
        MasterTables::RefreshTexts(_storage.ProgressDataList, _storage.MuseumDataList, _storage.HintDataList);
    } catch (const std::invalid_argument& e) {
        const std::string kept = KeepAside(text);
        ReseedAfterLoss(std::string("[GameManager] StorageData cannot be read (") + e.what() + "): kept as " + kept +
                        ", a new record is seeded");
    }
}

// Playing on without a record would fail on every screen; a fresh record lets the player go on,
// and the flag is raised again first so that a seeding cut short is redone next time.
void GameManager::ReseedAfterLoss(const std::string& why) {
    engine::Debug::LogWarning(why);
    _storage = ::Storage{};
    PlayerPrefs::SetInt(kInitialPlayKey, 1);
    SeedStorage();
}

std::string GameManager::KeepAside(const std::string& text) {
    for (int n = 1;; ++n) {
        const std::string key = n == 1 ? kUnreadableKey : std::string(kUnreadableKey) + "." + std::to_string(n);
        if (!PlayerPrefs::HasKey(key)) {
            PlayerPrefs::SetString(key, text);
            return key;
        }
        if (PlayerPrefs::GetString(key) == text) return key;  // the same text was kept before
    }
}

void GameManager::SaveStorage() {
    const std::string json = _storage.ToJson();
    PlayerPrefs::SetString(kStorageKey, json);
    PlayerPrefs::Save();
    engine::Debug::LogDebug(json);  // the whole record: only when asked for, it is large
}

void GameManager::CallScenario(::CallScenario::Mode mode, std::string label) {
    DataManager::IsChecked = false;
    DataManager::CallMode = mode;
    DataManager::CallLabel = std::move(label);
    StartCoroutine(EnterStory());
}

engine::Routine GameManager::EnterStory() {
    IsSceneLoaded = false;
    SceneTransition::LoadScene(GameSettings::GameSceneName);
    co_await engine::Until([this] { return IsSceneLoaded; });
}
