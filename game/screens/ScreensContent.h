#pragma once
// The screens of dead ends, hints and the museum, as the game registers them.
//
// RegisterScreensContent() registers the dead-end scene "deadend", the museum "museum" and its row
// template; call it once at start-up with the other scenes. AddHintViewer() gives another scene
// (the story) its HintManager with the hint panel, its dialogs made under `dialogCanvas`.

namespace engine {
class Transform;
}
class HintManager;

namespace game {

inline constexpr const char* kDeadEndScene = "deadend";
// The scenes' own captions; the screens' components set the texts that change.
inline constexpr const char* kDeadEndHeading = "死路";
inline constexpr const char* kDeadEndTitleCaption = "返回标题";
inline constexpr const char* kDeadEndRetryCaption = "重新挑战";
inline constexpr const char* kHintPanelCloseCaption = "返回";

// The museum, added over the title; its list rows are made from the row template.
inline constexpr const char* kMuseumScene = "museum";
inline constexpr const char* kMuseumRowTemplate = "Prefabs/MuseumRow";
inline constexpr const char* kMuseumHeading = "资料馆";
inline constexpr const char* kMuseumBackCaption = "返回标题";
inline constexpr const char* kMuseumPanelCloseCaption = "关上";
inline constexpr int kMuseumPictureCount = 14;
inline constexpr int kMuseumSortingOrder = 60;
// Sorting orders: the hint panel above the screen, its dialogs above the panel, all below the
// fader.
inline constexpr int kHintPanelSortingOrder = 80;
inline constexpr int kScreenDialogSortingOrder = 100;

void RegisterScreensContent();

HintManager* AddHintViewer(engine::Transform* dialogCanvas);

}  // namespace game
