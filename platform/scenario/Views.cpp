// The screens that only show and hide their object: title, loading and main game views.
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/TitleView.h"

namespace scenario {

// IsOpen reads the object's own switch, so it can be true while an inactive parent hides the view;
// LoadingView::IsActive also takes the parents into account.
void TitleView::Open() { gameObject()->SetActive(true); }
void TitleView::Close() { gameObject()->SetActive(false); }
bool TitleView::IsOpen() const { return gameObject()->activeSelf(); }

void LoadingView::Show() { gameObject()->SetActive(true); }
void LoadingView::Hide() { gameObject()->SetActive(false); }
bool LoadingView::IsActive() const { return gameObject()->activeInHierarchy(); }

void MainGameView::Open() { gameObject()->SetActive(true); }
void MainGameView::Close() { gameObject()->SetActive(false); }
bool MainGameView::IsOpen() const { return gameObject()->activeSelf(); }

// Open comes first, so the view is already switched on while the engine starts. It stays open when
// the engine returns false: the caller gets that result and has to close the view itself.
bool MainGameView::StartGame() {
    Open();
    return Engine->StartGame();
}

bool MainGameView::StartLabel(const std::string& label) {
    Open();
    return Engine->StartLabel(label);
}

bool MainGameView::ContinueGame() {
    Open();
    return Engine->ContinueFromAutoSave();
}

}  // namespace scenario
