/*
 * Runs a change behind a covered screen: FadeIn covers it, the change runs, then FadeOut opens it
 * again.
 */
#include "game/scenes/SceneTransition.h"

#include "game/scenes/FadeManager.h"

void SceneTransition::Run(std::function<void()> change, float seconds) {
    FadeManager* manager = FadeManager::Instance();
    if (!manager) throw engine::NullReferenceError("SceneTransition: the scene has no FadeManager");
    ::Transitioner& fader = *manager->Transitioner();
    // Prepared and captured before the change, so the continuation need not look up a manager that
    // a scene load may have replaced.
    rx::Observable<float> fadeOut = fader.FadeOut(seconds);
    fader.FadeIn(seconds)
        .ContinueWith([change = std::move(change), fadeOut](float) {
            // An empty change is allowed and leaves just the two fades.
            if (change) change();
            return fadeOut;
        })
        .Subscribe([](float) {});
}

void SceneTransition::LoadScene(const std::string& name, engine::LoadSceneMode mode, float seconds) {
    // The name is captured by copy because the load runs after this call has returned.
    Run([name, mode] { engine::SceneManager::LoadScene(name, mode); }, seconds);
}
