/*
 * Builds its objects in code and wires them by hand: a yes/no dialog, a layered fader and a plain
 * story screen. The builders create the objects, add components and then fill in the references
 * that the scripts use later. The story screen takes its opening line from DataManager's call
 * mode, and its back button asks through the dialog before SceneTransition loads the title. That
 * question depends on the dialog template, so RegisterSpineContent has to run before a dialog is
 * shown.
 */
#include "game/scenes/SpineContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/CameraAspectRig.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/DialogButton.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/Pictures.h"
#include "game/scenes/SceneTransition.h"
#include "game/scenes/Transitioner.h"
#include "game/scenes/TransitionerImage.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Texture2D.h"
#include "platform/rx/Observable.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace game {
namespace {

constexpr const char* kTitleScene = "title";
constexpr const char* kYes = "是";
constexpr const char* kNo = "否";

// The stand-in story scene's own texts.
constexpr const char* kStoryHeading = "Velmira";
constexpr const char* kStoryFromLabel = "故事将从标签「{0}」开始。";
constexpr const char* kStoryFromStart = "故事将从头开始。";
constexpr const char* kStoryFromSave = "故事将从自动存档继续。";
constexpr const char* kStoryPending = "（剧本引擎接入前的占位场景）";
constexpr const char* kBackCaption = "返回标题";
constexpr const char* kBackQuestion = "要返回标题界面吗？";

const ui::Color kInk(0.93f, 0.89f, 0.80f, 1);
const ui::Color kDarkInk(0.15f, 0.13f, 0.12f, 1);

ui::Text* AddText(engine::GameObject* parent, const char* name, const std::string& value, int size, ui::Color color) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* text = go->AddComponent<ui::Text>();
    text->text(value);
    text->fontSize(size);
    text->color(color);
    text->alignment(ui::TextAnchor::MiddleCenter);
    // Button captions are stretched over the whole button, so they must let presses through.
    text->raycastTarget(false);
    return text;
}

// An iris: dark in the middle, light at the edges, so the cover closes from the edges inwards.
std::shared_ptr<engine::Texture2D> IrisMask() {
    // Computed on first use and then shared by the faders that need it, so no caller should change
    // its pixels.
    static std::shared_ptr<engine::Texture2D> mask;
    if (mask) return mask;
    constexpr int w = 160, h = 284;  // the design aspect, fine enough for a smooth edge
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    // Half of the last pixel index in each direction, (79.5, 141.5), which keeps the mask
    // symmetrical although both sizes are even.
    const float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    // The distance from the centre to a corner, about 162.3, is the greatest in the picture, so
    // dividing by it brings distances into 0 to 1.
    const float reach = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
            // A corner has distance 1 and becomes 255; halfway up the left edge the distance is
            // about 79.5 / 162.3 = 0.49, which becomes 125. The clamp keeps a rounding excess from
            // overflowing the byte.
            const auto grey = static_cast<std::uint8_t>(std::lround(std::clamp(d, 0.0f, 1.0f) * 255.0f));
            const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
            rgba[i] = rgba[i + 1] = rgba[i + 2] = grey;
            rgba[i + 3] = 255;
        }
    }
    mask = std::make_shared<engine::Texture2D>();
    mask->SetPixels(w, h, std::move(rgba));
    mask->name("FaderIris");
    return mask;
}

// The game's own keyhole-shaped wipe when its picture ships; the plain iris otherwise.
std::shared_ptr<engine::Texture2D> FaderMask() {
    // The drawn picture is looked up for each fader, and the iris is computed only if that lookup
    // finds nothing.
    if (auto drawn = FindTexture(kFaderMaskPicture)) return drawn;
    return IrisMask();
}

// anchorX is a fraction of the window's width. The dialog passes 0.27 and 0.73, mirrored about the
// middle, so the pair stays centred at any width the theme sets. Their centres lie 0.46 of the
// width apart, so buttons 200 wide need a window of more than about 435 to stay clear of each
// other.
DialogButton* AddDialogButton(engine::GameObject* window, const char* name, float anchorX, const char* caption) {
    auto* go = engine::GameObject::Create(name, window);
    auto* rt = ui::RectTransform::GetOrAdd(go);
    rt->anchorMin({anchorX, 0});
    rt->anchorMax({anchorX, 0});
    rt->pivot({0.5f, 0.5f});
    rt->sizeDelta({200, 80});
    // Counted down from the window's top: the button spans 280 to 360 of the 400, below the
    // message, whose bottom margin of 130 ends it at 270.
    rt->anchoredPosition({0, 320});
    auto* image = go->AddComponent<ui::Image>();
    auto* button = go->AddComponent<DialogButton>();
    button->targetGraphic = image;
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);
    ui::Text* text = AddText(go, "Caption", caption, 34, ui::Color::white());
    ui::RectTransform::GetOrAdd(text->gameObject())->SetStretch();
    button->_txtTitle = text;
    return button;
}

engine::GameObject* BuildDialog(engine::Transform* parent) {
    auto* root = engine::GameObject::Create("Dialog", parent);
    // Fills the parent, so the dimming covers as much of the screen as the parent canvas does.
    ui::RectTransform::GetOrAdd(root)->SetStretch();
    // Dims the screen and keeps presses from reaching what lies below.
    root->AddComponent<ui::Image>()->color(ui::Theme::Current().colors.dim);
    // Takes all input while it shows; Back answers it as its "否" (or its lone button) does.
    root->AddComponent<ui::Modal>();
    auto* dialog = root->AddComponent<Dialog>();

    auto* window = engine::GameObject::Create("Window", root);
    ui::anchors::Pin(window, ui::anchors::kCenter, {0, 0},
                     {ui::Theme::Current().spacing.dialogWidth, 400});
    ui::Theme::ApplyFrame(*window->AddComponent<ui::Image>(), ui::FrameSlot::Dialog);

    ui::Text* message = AddText(window, "Message", "", 30, kDarkInk);
    ui::RectTransform::GetOrAdd(message->gameObject())->SetStretch(30, 30, 30, 130);
    message->lineSpacing(1.2f);

    // Ties the script to the objects built above; a changed layout must still fill in all three
    // references.
    dialog->_txtTitle = message;
    dialog->_btnYes = AddDialogButton(window, "YesButton", 0.27f, kYes);
    dialog->_btnNo = AddDialogButton(window, "NoButton", 0.73f, kNo);
    return root;
}

// The story scene until the scenario engine's own arrives: it says how the story was asked to
// start and offers the way back.
class StoryPlaceholder : public engine::Component {
public:
    engine::Ref<ui::Text> _txtStart;
    engine::Ref<ui::Button> _btnBack;
    engine::Ref<engine::Transform> _dialogCanvas;

    void Start() override {
        // A mode without a case here would leave the line empty, as BuildStory creates it.
        switch (DataManager::CallMode) {
            case CallScenario::Mode::StartLabel: {
                std::string line = kStoryFromLabel;
                // The text must contain "{0}": if it were missing, find would return npos and
                // replace would throw. A label "a1" gives 「a1」 in the finished line.
                line.replace(line.find("{0}"), 3, DataManager::CallLabel);
                _txtStart->text(line);
                break;
            }
            case CallScenario::Mode::LoadGame: _txtStart->text(kStoryFromSave); break;
            case CallScenario::Mode::StartGame: _txtStart->text(kStoryFromStart); break;
        }
        // A local copy lets the listener capture the canvas reference without capturing this
        // component.
        engine::Ref<engine::Transform> canvas = _dialogCanvas;
        // Each press asks anew, and only a Yes goes on to the title. AddTo ties the button's
        // subscription to this component's life.
        _btnBack->OnClickAsObservable()
            .Subscribe([canvas](rx::Unit) {
                Dialog::ShowAsObservable(canvas.Get(), kBackQuestion, kYes, kNo)
                    .SelectMany([](Dialog* d) { return d->OnClickYesAsObservable(); })
                    .Subscribe([](rx::Unit) { SceneTransition::LoadScene(kTitleScene); });
            })
            .AddTo(this);
    }
};

void BuildStory(engine::Scene&) {
    CameraAspectRig::Create();
    AddGameManager();
    // Starts open, so the screen shows at once. The scene needs a fader even so, because the way
    // back to the title runs its transition on it.
    AddFader(0);

    auto* canvas = engine::GameObject::Create("Canvas");
    ui::RectTransform::GetOrAdd(canvas);
    canvas->AddComponent<ui::Canvas>();
    auto* background = engine::GameObject::Create("Background", canvas);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    background->AddComponent<ui::Image>()->color(ui::Color(0.05f, 0.06f, 0.09f, 1));

    ui::RectTransform::PlaceCentered(AddText(canvas, "Heading", kStoryHeading, 80, kInk)->gameObject(), {320, 360}, {600, 120});
    ui::Text* start = AddText(canvas, "Start", "", 32, kInk);
    ui::RectTransform::PlaceCentered(start->gameObject(), {320, 500}, {600, 80});
    ui::RectTransform::PlaceCentered(AddText(canvas, "Note", kStoryPending, 24, ui::Color(0.6f, 0.6f, 0.65f, 1))->gameObject(), {320, 560},
          {600, 50});

    auto* back = engine::GameObject::Create("BackButton", canvas);
    ui::RectTransform::PlaceCentered(back, {320, 820}, {320, 90});
    auto* image = back->AddComponent<ui::Image>();
    image->color(ui::Color(0.55f, 0.18f, 0.16f, 1));
    auto* button = back->AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::RectTransform::GetOrAdd(AddText(back, "Caption", kBackCaption, 36, ui::Color::white())->gameObject())->SetStretch();

    // Added after the objects it points to. Start uses the references without testing them, so
    // they must all be set before it runs.
    auto* placeholder = canvas->AddComponent<StoryPlaceholder>();
    placeholder->_txtStart = start;
    placeholder->_btnBack = button;
    placeholder->_dialogCanvas = canvas->transform();
}

}  // namespace

// Stacks three layers: the cutout cover that is animated, a plain black sheet and a clear touch
// guard. The cover and the sheet let presses through, so blocking input is the guard's task alone.
engine::GameObject* AddFader(float startRange) {
    auto* root = engine::GameObject::Create("Fader");
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kFaderSortingOrder);

    auto* cover = engine::GameObject::Create("Cover", root);
    ui::RectTransform::GetOrAdd(cover)->SetStretch();
    auto* image = cover->AddComponent<TransitionerImage>();
    image->color(ui::Color::black());
    image->raycastTarget(false);
    // Each fader gets a material of its own, so changing one fader's cutout does not disturb
    // another's; the mask texture may be shared.
    image->material(std::make_shared<ui::Material>(TransitionerImage::kCutoutShader));
    image->maskTexture = FaderMask();
    image->cutoutRange = startRange;

    auto* black = engine::GameObject::Create("Black", root);
    ui::RectTransform::GetOrAdd(black)->SetStretch();
    auto* blackImage = black->AddComponent<ui::RawImage>();
    blackImage->color(ui::Color::black());
    blackImage->raycastTarget(false);
    image->_imgBlack = blackImage;

    auto* guard = engine::GameObject::Create("TouchGuard", root);
    ui::RectTransform::GetOrAdd(guard)->SetStretch();
    auto* guardImage = guard->AddComponent<ui::RawImage>();
    guardImage->color(ui::Color::clear());
    image->_touchGard = guardImage;

    // Must sit on the same object as the cover image, because Transitioner::Init searches its own
    // object's components for the one to drive.
    auto* fader = cover->AddComponent<Transitioner>();
    // The same value as the image's cutoutRange: Transitioner::Start passes its own range to the
    // image, so a difference would make the cover jump at the first frame.
    fader->_cutoutRange = startRange;
    root->AddComponent<FadeManager>()->_transitioner = fader;

    // The look between scenes: what the fader's start range says, before its first frame.
    black->SetActive(startRange > TransitionerImage::kBlackAbove);
    // The guard is up as soon as the cover is partly closed: a start of 0.2 already blocks
    // presses, and only 0 leaves the screen usable.
    guard->SetActive(startRange > 0);
    return root;
}

// Makes a new object on every call, so a scene builder should call it once.
GameManager* AddGameManager() { return engine::GameObject::Create("GameManager")->AddComponent<GameManager>(); }

void RegisterSpineContent() {
    // The scenario engine's story scene, once registered, is the real one; this one only stands in.
    if (!engine::SceneManager::IsRegistered(GameSettings::GameSceneName)) {
        engine::SceneManager::RegisterScene(GameSettings::GameSceneName, BuildStory);
    }
    engine::Prefabs::Register(Dialog::kTemplate, BuildDialog);
}

}  // namespace game
