#pragma once
// Owns the player's progress record. Every scene that uses progress carries one; each reads the
// record from the player preferences when it starts (seeding it from the master tables on a first
// play), and every change is written back at once, so the stored text is always the latest state.
// It is also the one way into the story scene.

#include <cstdint>
#include <string>

#include "game/scenes/CallScenario.h"
#include "game/state/SceneSingleton.h"
#include "game/state/Storage.h"
#include "platform/engine/Routine.h"

class GameManager : public SceneSingleton<GameManager> {
public:
    // The value to which the chapter and document unlock counters are refilled.
    static constexpr std::int32_t RewardUnlockMaxCount = 3;

    static constexpr const char* kStorageKey = "StorageData";
    static constexpr const char* kInitialPlayKey = "IsInitialPlay";
    // Where a stored record that cannot be read is kept before a new one replaces it; a second
    // such text goes to kUnreadableKey + ".2", and so on, so that none is lost.
    static constexpr const char* kUnreadableKey = "StorageData.unreadable";

    // The record of the scene's GameManager. Throws engine::NullReferenceError (after the
    // singleton's warning) in a scene without one.
    static ::Storage& Storage();

    // Writes the whole record to the preferences and flushes them.
    void SaveStorage();
    void DataSave() { SaveStorage(); }
    // A new empty record, loaded as at start: seeded again when the first-play flag is set (after
    // the preferences were wiped).
    void Reset();

    // Records how the story is to start, then covers the screen and loads the story scene as the
    // only scene. Returns at once.
    void CallScenario(::CallScenario::Mode mode, std::string label);

    void Start() override;
    void OnDestroy() override;

    // Empty while the record could be read or seeded; otherwise what was wrong (a master table
    // that does not read), for a screen to tell the player instead of failing silently.
    static const std::string& LoadProblem() { return loadProblem_; }
    // What the player reads when the record cannot be built.
    static std::string LoadProblemMessage();

private:
    void LoadStorage();
    void SeedStorage();
    void InitialLoadStorage();
    void InitialHintStorage();
    void ContinueLoadStorage();
    void ReseedAfterLoss(const std::string& why);
    static std::string KeepAside(const std::string& text);
    engine::Routine EnterStory();

    ::Storage _storage;
    static inline std::string loadProblem_;
    bool IsSceneLoaded = false;
    int _sceneLoadedListener = 0;
};
