/*
 * Puts the story scene together in code and wires its parts to each other. Build makes the
 * scenario engine and its views first, since the loader, the link and the widgets take pointers
 * from them, then the command receiver, whose fields are filled from what was just built. The
 * receiver reaches the engine through the link, while the engine finds the receiver through
 * MessageTarget. The hint viewer, the title and settings buttons and the start object come last,
 * because they need the canvas and views that exist by then.
 */
#include "game/scenario/StoryScene.h"

#include "game/scenario/ChapterStart.h"
#include "game/scenario/EndRollScene.h"
#include "game/scenario/HintIcon.h"
#include "game/scenario/LocationName.h"
#include "game/scenario/PlatformScenarioLink.h"
#include "game/scenario/RedWindow.h"
#include "game/scenario/ScenarioMessageReceiver.h"
#include "game/scenario/ScenarioStartChapter.h"
#include "game/scenario/StoryWidgets.h"
#include "game/scenes/CallScenario.h"
#include "game/scenes/CameraAspectRig.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/ChangeTitleScene.h"
#include "game/scenes/GamePause.h"
#include "game/scenes/Settings.h"
#include "game/scenes/SpineContent.h"
#include "game/screens/HintManager.h"
#include "game/screens/ScreensContent.h"
#include "game/state/GameSettings.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLoader.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/StageView.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace {

// The way back to the title, under the scenario's menu bar; it asks first.
void AddTitleButton(engine::GameObject* dialogCanvas) {
    auto* canvasObject = engine::GameObject::Create("StoryControls");
    ui::RectTransform::GetOrAdd(canvasObject);
    canvasObject->AddComponent<ui::Canvas>()->sortingOrder(StoryScene::kControlsSortingOrder);

    // Right under the menu bar's last button, in the safe area.
    auto* go = engine::GameObject::Create("TitleButton", ui::SafeAreaFitter::Create(canvasObject));
    ui::anchors::Pin(go, ui::anchors::kTopRight, {-20, 100}, {90, 54});
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::NamePlate);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;

    auto* caption = engine::GameObject::Create("Text", go);
    ui::RectTransform::GetOrAdd(caption)->SetStretch();
    auto* text = caption->AddComponent<ui::Text>();
    text->text(StoryScene::kTitleCaption);
    text->fontSize(26);
    text->color(ui::Color(0.95f, 0.95f, 0.95f, 1));
    text->alignment(ui::TextAnchor::MiddleCenter);
    // Keeps the caption out of hit testing, so a tap on the letters lands on the button's image
    // behind them.
    text->raycastTarget(false);

    auto* back = go->AddComponent<ChangeTitleScene>();
    // The question is shown on the dialog canvas, which sorts at 100 against 50 for this one, so
    // these buttons cannot cover it.
    back->_dialogCanvas = dialogCanvas->transform();
    engine::Ref<ChangeTitleScene> backRef(back);
    // The listener holds a Ref instead of the raw pointer and does nothing once the component has
    // gone.
    button->onClick.AddListener([backRef] {
        if (backRef) backRef->OnChangeScene();
    });
    // Back on the story asks, as the button does.
    canvasObject->AddComponent<ui::BackAction>()->button = button;

    // The settings, under the way back.
    auto* settings =
        engine::GameObject::Create("SettingsButton", go->transform()->parent()->gameObject());
    // Ten units under the title button: its offset of 100 plus its height of 54 plus 10 gives 164.
    // A change to the upper button's place or height has to be carried over here.
    ui::anchors::Pin(settings, ui::anchors::kTopRight, {-20, 164}, {90, 54});
    auto* settingsImage = settings->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*settingsImage, ui::FrameSlot::NamePlate);
    auto* settingsButton = settings->AddComponent<ui::Button>();
    settingsButton->targetGraphic = settingsImage;
    auto* settingsCaption = engine::GameObject::Create("Text", settings);
    ui::RectTransform::GetOrAdd(settingsCaption)->SetStretch();
    auto* settingsText = settingsCaption->AddComponent<ui::Text>();
    settingsText->text(game::kSettingsCaption);
    settingsText->fontSize(26);
    settingsText->color(ui::Color(0.95f, 0.95f, 0.95f, 1));
    settingsText->alignment(ui::TextAnchor::MiddleCenter);
    settingsText->raycastTarget(false);
    settingsButton->onClick.AddListener([] {
        // Loaded additively, so the story scene stays in place beneath the settings.
        engine::SceneManager::LoadScene(game::kSettingsScene, engine::LoadSceneMode::Additive);
    });
}

}  // namespace

void StoryScene::Build(engine::Scene&) {
    CameraAspectRig::Create();
    engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    game::AddGameManager();
    game::AddFader(0);

    // The receiver looks this object up by name, using its own constant kDialogCanvasName. The two
    // constants must stay equal, otherwise its load-failure dialogs throw instead of showing.
    auto* dialogCanvas = engine::GameObject::Create(kDialogCanvas);
    ui::RectTransform::GetOrAdd(dialogCanvas);
    dialogCanvas->AddComponent<ui::Canvas>()->sortingOrder(kDialogSortingOrder);

    auto* engineObject = engine::GameObject::Create("ScenarioEngine");
    auto* player = engineObject->AddComponent<scenario::ScenarioEngine>();
    auto* loader = engineObject->AddComponent<scenario::ScenarioLoader>();
    scenario::ScenarioUi views = scenario::ScenarioUi::Build(*player);
    loader->Engine = player;
    // The pack is chosen once, while the scene is being built; nothing in Build renews the name
    // afterwards.
    loader->PackName = game::StoryPackName();
    loader->Loading = views.loading;

    auto* receiverObject = engine::GameObject::Create(kReceiverObject);
    player->MessageTarget = receiverObject;
    // Stands between the receiver and the concrete engine, loader, title and loading view, which
    // the receiver knows only as a ScenarioEngineLink.
    auto* link = receiverObject->AddComponent<PlatformScenarioLink>();
    link->engine = player;
    link->_enginStarter = loader;
    link->_title = views.title;
    link->_loadWait = views.loading;
    auto* changer = receiverObject->AddComponent<ChangeScene>();
    auto* receiver = receiverObject->AddComponent<ScenarioMessageReceiver>();
    receiver->engine = link;
    receiver->ChangeSceneComponent = changer;
    // The receiver's own object is passed as the owner of the hint icon, because NoDeadend looks
    // for a HintIcon on the object it sits on. The same component is set as HintIconComponent
    // below, so the HintIcon and NoDeadend commands drive one icon.
    StoryWidgets widgets = StoryWidgets::Build(views, receiverObject);
    // Apart from clearing the answer at ChapterStart, the receiver calls through these widget
    // fields without a null check, so each has to be set before the script sends its first
    // command.
    receiver->RedWindowComponent = widgets.redWindow;
    receiver->ChapterStartComponent = widgets.chapterStart;
    receiver->LocationNameComponent = widgets.locationName;
    receiver->HintIconComponent = widgets.hintIcon;

    // The hint icon opens the hint viewer, which also keeps the icon's picture in step with the
    // chapter's hint level.
    HintManager* viewer = game::AddHintViewer(dialogCanvas->transform());
    viewer->ButtonImage = widgets.hintIcon->icon;
    auto* hintButton = widgets.hintIcon->icon->gameObject()->AddComponent<ui::Button>();
    engine::Ref<HintManager> viewerRef(viewer);
    hintButton->onClick.AddListener([viewerRef] {
        if (viewerRef) viewerRef->OnHintButton();
    });

    AddTitleButton(dialogCanvas);
    // Takes the stage's music and sound, which exist only once the views have been built.
    AddSoundPause(engineObject, {views.stage->Music.Get(), views.stage->Sound.Get()});

    // The object the chapter's scenario is started from carries the marker of that place.
    auto* startObject = engine::GameObject::Create("CallScenario");
    startObject->AddComponent<ScenarioStartChapter>();
    auto* starter = startObject->AddComponent<CallScenario>();
    // This is the engine whose MessageTarget is the receiver's object, so the commands of a
    // scenario started here reach that receiver.
    starter->Engine = player;
    starter->Title = views.title;
    starter->MainGame = views.mainGame;
}

// The receiver loads the credits only if their scene is registered; without that, its EndRoll
// command just leaves a log line and the script goes on.
void StoryScene::Register() {
    engine::SceneManager::RegisterScene(GameSettings::GameSceneName, Build);
    // The credits are added over the story by its "EndRoll" command.
    EndRollScene::Register();
}
