/*
 * A static flag set by the first Awake hides later logos.
 */
#include "game/scenes/TitleManager.h"

void TitleManager::Awake() {
    if (IsInitialized && _logoCanvas) _logoCanvas->SetActive(false);
    IsInitialized = true;
}
