/*
 * Chains the dialog's yes click to the interstitial and then the title load; a no click starts
 * neither of them.
 */
#include "game/scenes/ChangeTitleScene.h"

#include "ads/GameAdManager.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/SceneTransition.h"

void ChangeTitleScene::OnChangeScene() {
    Dialog::ShowAsObservable(_dialogCanvas.Get(), kMessage, std::string(kYes), std::string(kNo))
        .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
        .Subscribe([](rx::Unit) {
            GameAdManager::Instance().ShowInterstitial();
            SceneTransition::LoadScene(kTitleScene);
        });
}
