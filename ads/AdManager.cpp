/*
 * Passes scene start and resume events to GameAdManager, which applies the ad-removal switch.
 */
#include "ads/AdManager.h"

#include "ads/GameAdManager.h"

void AdManager::Start() { GameAdManager::Instance().ShowBanner(); }

void AdManager::OnApplicationPause(bool paused) {
    if (!paused && CanShowInterstital) GameAdManager::Instance().ShowInterstitial();
}
