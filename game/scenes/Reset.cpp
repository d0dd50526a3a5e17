/*
 * The order matters: with the preferences wiped first, the first-play flag falls back to 1, so the
 * manager seeds instead of reading the old record.
 */
#include "game/scenes/Reset.h"

#include "game/scenes/GameManager.h"
#include "game/scenes/SceneTransition.h"
#include "platform/engine/PlayerPrefs.h"

void Reset::OnResetButton() {
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    GameManager::Instance()->Reset();
    SceneTransition::LoadScene(kTitleScene);
}
