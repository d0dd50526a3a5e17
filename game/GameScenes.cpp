#include "game/GameScenes.h"

#include <optional>

#include "ads/AdManager.h"
#include "analytics/FirebaseManager.h"
#include "game/TitleFlow.h"
#include "game/chart/ChartContent.h"
#include "game/chart/ChartScene.h"
#include "game/scenario/StoryScene.h"
#include "game/scenes/CameraAspectRig.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/GamePause.h"
#include "game/scenes/Pictures.h"
#include "game/scenes/Settings.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TitleManager.h"
#include "game/screens/ScreensContent.h"
#include "game/screens/TestButton.h"
#include "game/screens/Unlock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiSound.h"
#include "promotion/NorvelRec.h"

namespace game {
namespace {

constexpr const char* kTitleText = "VELMIRA";
constexpr const char* kSubtitleText = "雾港谜案 · 推理视觉小说";
constexpr const char* kStartCaption = "开始游戏";
constexpr const char* kContinueCaption = "继续";
constexpr const char* kStartPendingText = "故事即将开始……";
constexpr const char* kTutorialCaption = "教学";
constexpr const char* kChartCaption = "章节";
constexpr const char* kMuseumCaption = "资料馆";
constexpr const char* kUnlockCaption = "解锁";
constexpr const char* kTestCaption = "测试";

bool developerPanel = false;

ui::Text* AddText(engine::GameObject* parent, const char* name, const std::string& text, int size,
                  engine::Vector2 center, engine::Vector2 box, ui::Color color) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, box);
    auto* label = go->AddComponent<ui::Text>();
    label->text(text);
    label->fontSize(size);
    label->color(color);
    label->alignment(ui::TextAnchor::MiddleCenter);
    label->raycastTarget(false);
    return label;
}

// A button of the title: a coloured plate with a caption, centred at `center`; in the skin's
// frame when one is given and drawn.
ui::Button* AddButton(engine::GameObject* parent, const char* name, const char* caption,
                      engine::Vector2 center, ui::Color plate,
                      std::optional<ui::FrameSlot> frame = std::nullopt) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, {360, 96});
    auto* image = go->AddComponent<ui::Image>();
    image->color(plate);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    if (frame && ui::Theme::PictureOf(*frame)) ui::Theme::ApplyFrame(*image, *frame);
    AddText(go, "Caption", caption, 40, {180, 48}, {360, 96}, ui::Color::white());
    return button;
}

// The developer's panel: whole arcs unlocked and cleared, or the test scenario started.
void AddDeveloperPanel() {
    auto* panel = engine::GameObject::Create(Unlock::kTestCanvasName);
    ui::RectTransform::GetOrAdd(panel);
    // Above the title, below the screens opened over it (chart, museum), which it must not cover.
    panel->AddComponent<ui::Canvas>()->sortingOrder(10);
    auto* unlock = panel->AddComponent<Unlock>();
    auto* tester = panel->AddComponent<TestButton>();
    const ui::Color plate(0.20f, 0.35f, 0.25f, 1);
    engine::Ref<Unlock> unlockRef(unlock);
    AddButton(panel, "UnlockButton", kUnlockCaption, {320, 80}, plate)
        ->onClick.AddListener([unlockRef] {
            if (unlockRef) unlockRef->OnUnlockButton();
        });
    engine::Ref<TestButton> testerRef(tester);
    AddButton(panel, "TestButton", kTestCaption, {320, 190}, plate)
        ->onClick.AddListener([testerRef] {
            if (testerRef) testerRef->OnTestButton();
        });
}

// The title screen: the game's name, a start button and the ways to the chapter chart and the
// museum.
void BuildTitle(engine::Scene&) {
    CameraAspectRig::Create();
    // The first scene's start-up: framework, checksummed store, launch counter, ads.
    engine::GameObject::Create("NorvelRec")->AddComponent<NorvelRec>();
    engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    AddGameManager();
    AddFader();
    ApplySettings();
    GamePause::Ensure();
    auto* managers = engine::GameObject::Create("Managers");
    AddSoundPause(managers, {ui::PlaySceneMusic("title")});
    managers->AddComponent<AdManager>();
    managers->AddComponent<FirebaseManager>();

    auto* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>();

    auto* background = engine::GameObject::Create("Background", canvasObject);
    background->AddComponent<ui::RectTransform>()->SetStretch();
    auto* backgroundImage = background->AddComponent<ui::Image>();
    if (auto art = FindPicture(kTitlePicture)) {
        backgroundImage->sprite(std::move(art));
        backgroundImage->color(ui::Color::white());
    } else {
        backgroundImage->color(ui::Theme::Current().colors.screen);
    }
    // The title's texts and buttons keep out of the banner's strip.
    auto* safe = ui::SafeAreaFitter::Create(canvasObject);

    AddText(safe, "Title", kTitleText, 96, {320, 380}, {600, 140},
            ui::Color(0.93f, 0.89f, 0.80f, 1));
    AddText(safe, "Subtitle", kSubtitleText, 32, {320, 480}, {600, 60},
            ui::Color(0.70f, 0.72f, 0.78f, 1));
    // With "继续" on top the column closes up to keep five buttons above the status line.
    const bool canContinue = HasContinue();
    const float top = canContinue ? 560 : 590, step = canContinue ? 100 : 110;
    auto row = [&](int i) { return engine::Vector2{320, top + step * static_cast<float>(i)}; };
    const int first = canContinue ? 1 : 0;
    ui::Text* status = AddText(safe, "Status", "", 28, {320, canContinue ? 1040.0f : 1000.0f},
                               {600, 60}, ui::Color(0.93f, 0.89f, 0.80f, 1));

    ui::Button* button = AddButton(safe, "StartButton", kStartCaption, row(first + 1),
                                   ui::Color(0.55f, 0.18f, 0.16f, 1), ui::FrameSlot::Button);
    button->gameObject()->AddComponent<ui::FocusStart>();
    engine::Ref<ui::Text> statusRef(status);
    engine::Ref<engine::Transform> dialogParent(canvasObject->transform());
    button->onClick.AddListener([statusRef, dialogParent] {
        auto* manager = GameManager::Instance();
        if (!manager) return;
        if (GameManager::Storage().ProgressDataList.empty()) {
            if (dialogParent) {
                Dialog::ShowAsObservable(dialogParent.Get(), GameManager::LoadProblemMessage(),
                                         "OK")
                    .Subscribe([](Dialog*) {});
            }
            return;
        }
        // A new player meets the story through its intro and the tutorial; later plays start at
        // the prologue.
        if (IsFirstPlay(GameManager::Storage())) {
            ShowIntro();
            return;
        }
        if (statusRef) statusRef->text(kStartPendingText);
        manager->CallScenario(CallScenario::Mode::StartLabel,
                              GameManager::Storage().ProgressDataList.front().Label);
    });

    // A chapter left unfinished goes on at the page where the player left it.
    if (canContinue) {
        ui::Button* resume = AddButton(safe, "ContinueButton", kContinueCaption, row(0),
                                       ui::Color(0.55f, 0.18f, 0.16f, 1), ui::FrameSlot::Button);
        resume->gameObject()->AddComponent<ui::FocusStart>();
        resume->onClick.AddListener([statusRef] {
            auto* manager = GameManager::Instance();
            if (!manager) return;
            if (statusRef) statusRef->text(kStartPendingText);
            manager->CallScenario(CallScenario::Mode::LoadGame, "");
        });
    }

    // The tutorial is the story's entry: started from the beginning, it plays on into the
    // prologue.
    ui::Button* tutorial = AddButton(safe, "TutorialButton", kTutorialCaption, row(first),
                                     ui::Color(0.22f, 0.24f, 0.32f, 1), ui::FrameSlot::NamePlate);
    tutorial->onClick.AddListener([] {
        if (auto* manager = GameManager::Instance())
            manager->CallScenario(CallScenario::Mode::StartGame, "");
    });

    // The chart is added over the title, as the way back from a chapter does.
    ui::Button* chart = AddButton(safe, "ChartButton", kChartCaption, row(first + 2),
                                  ui::Color(0.22f, 0.24f, 0.32f, 1), ui::FrameSlot::NamePlate);
    auto* opener = chart->gameObject()->AddComponent<ChangeScene>();
    opener->SceneName = ChartScene::kSceneName;
    opener->IsAddtable = true;
    engine::Ref<ChangeScene> openerRef(opener);
    chart->onClick.AddListener([openerRef] {
        if (openerRef) openerRef->OnChangeScene();
    });

    // The museum of documents, likewise over the title.
    ui::Button* museum = AddButton(safe, "MuseumButton", kMuseumCaption, row(first + 3),
                                   ui::Color(0.22f, 0.24f, 0.32f, 1), ui::FrameSlot::NamePlate);
    museum->onClick.AddListener(
        [] { engine::SceneManager::LoadScene(kMuseumScene, engine::LoadSceneMode::Additive); });

    // The settings, in the corner above the column.
    auto* settings = engine::GameObject::Create("SettingsButton", safe);
    ui::RectTransform::PlaceCentered(settings, {560, 60}, {120, 64});
    auto* settingsImage = settings->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*settingsImage, ui::FrameSlot::NamePlate);
    auto* settingsButton = settings->AddComponent<ui::Button>();
    settingsButton->targetGraphic = settingsImage;
    AddText(settings, "Caption", kSettingsCaption, 30, {60, 32}, {120, 64}, ui::Color::white());
    settingsButton->onClick.AddListener(
        [] { engine::SceneManager::LoadScene(kSettingsScene, engine::LoadSceneMode::Additive); });

    if (developerPanel) AddDeveloperPanel();

    // The logo covers the first title of a run.
    engine::GameObject::Create("TitleManager")->AddComponent<TitleManager>()->_logoCanvas =
        AddLogoScreen();
}

}  // namespace

// The first frames show the logo over the whole title: the title's own picture is not seen (nor
// drawn) until the logo goes, and is decoded then, after the logo's has been let go.
void PrefetchFirstScenePictures() { PrefetchPictures({kLogoPicture}); }

void RegisterGameScenes(bool withDeveloperPanel) {
    developerPanel = withDeveloperPanel;
    RegisterSpineContent();
    // After the spine's content: the real story scene replaces its stand-in.
    StoryScene::Register();
    RegisterChartContent();
    RegisterScreensContent();
    RegisterSettings();
    engine::SceneManager::RegisterScene(kFirstScene, BuildTitle);
}

}  // namespace game
