/*
 * Builds the object trees of the dead-end scene, the museum scene and the hint viewer in code and
 * wires their components together. The scene and row builders are handed to the engine under fixed
 * names, while the dead-end builder calls the hint viewer's directly. Small helpers make texts,
 * buttons and canvases, which the builders then pin into place. Components get their references by
 * field assignment after they are created, and the button handlers hold a Ref that they test
 * before use. A missing drawn picture leads to a flat colour or, for the dead-end card, to no
 * object.
 */
#include "game/screens/ScreensContent.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "game/scenes/CameraAspectRig.h"
#include "game/scenes/CloseScene.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/Pictures.h"
#include "game/scenes/SpineContent.h"
#include "game/screens/DeadEnd.h"
#include "game/screens/EventDeadEnd.h"
#include "game/screens/HintManager.h"
#include "game/screens/MuseumManager.h"
#include "game/screens/MuseumPanel.h"
#include "game/screens/MuseumRow.h"
#include "game/state/MasterTables.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace game {
namespace {

// Light ink for text on the dark backdrops; the dark one below is for the museum rows and the pale
// hint window.
const ui::Color kInk(0.93f, 0.89f, 0.80f, 1);
const ui::Color kDarkInk(0.15f, 0.13f, 0.12f, 1);

// Callers that lay the text out with ui::anchors afterwards pass zeros for `center` and `box`,
// since the anchors call sets the final rectangle.
ui::Text* AddText(engine::GameObject* parent, const char* name, const std::string& value, int size,
                  ui::Color color, engine::Vector2 center, engine::Vector2 box) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, box);
    auto* text = go->AddComponent<ui::Text>();
    text->text(value);
    text->fontSize(size);
    text->color(color);
    text->alignment(ui::TextAnchor::MiddleCenter);
    // Labels take no pointer hits, so a press on the words reaches what lies behind them.
    text->raycastTarget(false);
    return text;
}

// Hands back the caption along with the button, for screens whose component changes the wording
// later, as DeadEnd and HintManager are given it.
struct CaptionedButton {
    ui::Button* button;
    ui::Text* caption;
};

CaptionedButton AddButton(engine::GameObject* parent, const char* name, const char* caption,
                          engine::Vector2 center, engine::Vector2 size = {360, 90}) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, size);
    auto* image = go->AddComponent<ui::Image>();
    auto* button = go->AddComponent<ui::Button>();
    // The button needs to know which graphic stands for it; the frame picture is put on that same
    // image.
    button->targetGraphic = image;
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);
    auto* textObject = engine::GameObject::Create("Caption", go);
    // The caption stretches over the whole button, so it stays centred when the caller pins the
    // button to another size afterwards.
    ui::RectTransform::GetOrAdd(textObject)->SetStretch();
    auto* text = textObject->AddComponent<ui::Text>();
    text->text(caption);
    text->fontSize(36);
    text->color(ui::Color::white());
    text->alignment(ui::TextAnchor::MiddleCenter);
    // Without this the caption, which covers the button, could catch the press itself.
    text->raycastTarget(false);
    return {button, text};
}

// Back on this screen does what `button` does.
void AddBackAction(engine::GameObject* screen, ui::Button* button) {
    screen->AddComponent<ui::BackAction>()->button = button;
}

// `layer` takes all input while it shows; Back presses `back`.
void AddModal(engine::GameObject* layer, ui::Button* back) {
    layer->AddComponent<ui::Modal>()->backButton = back;
}

engine::GameObject* AddCanvas(const char* name, int sortingOrder) {
    auto* go = engine::GameObject::Create(name);
    // The rectangle is made sure of before the canvas is added, because the children are laid out
    // against it.
    ui::RectTransform::GetOrAdd(go);
    go->AddComponent<ui::Canvas>()->sortingOrder(sortingOrder);
    return go;
}

// A plain picture of one colour: the scenes' pictures until drawn ones come with the art.
std::shared_ptr<ui::Sprite> FlatSprite(const char* name, int w, int h,
                                       engine::Texture2D::Color32 c) {
    // Four bytes for each pixel in the order red, green, blue, alpha: a 64 by 64 picture takes
    // 16384 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    auto texture = std::make_shared<engine::Texture2D>();
    // The buffer is moved into the texture, so `rgba` must not be used after this call.
    texture->SetPixels(w, h, std::move(rgba));
    texture->name(name);
    auto sprite = ui::Sprite::Create(texture);
    // The name matters beyond display: HasPicture finds museum pictures by it.
    sprite->name(name);
    return sprite;
}

// The skin's drawn picture, under the stand-in's sprite name; the plain stand-in without one.
std::shared_ptr<ui::Sprite> DrawnOrFlat(const char* picture, const char* name, int w, int h,
                                        engine::Texture2D::Color32 c) {
    // The drawn picture gets the same sprite name as the flat one, so lookups by name work with
    // either.
    if (auto drawn = FindPicture(picture, name)) return drawn;
    return FlatSprite(name, w, h, c);
}

bool HasPicture(const std::vector<std::shared_ptr<ui::Sprite>>& list, const std::string& name) {
    // Empty entries in the list are passed over rather than read.
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& sprite) { return sprite && sprite->name() == name; });
}

// Order matters here: the hint viewer and the three buttons must exist before the DeadEnd
// component is given its references, and EventDeadEnd must exist before the title and retry
// handlers can hold it.
void BuildDeadEnd(engine::Scene&) {
    CameraAspectRig::Create();
    engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    AddGameManager();
    AddFader(0);
    engine::GameObject::Create("AdManager")->AddComponent<AdManager>();

    const ui::Theme& theme = ui::Theme::Current();
    const float margin = theme.spacing.margin, gap = theme.spacing.gap;
    constexpr float kButtonHeight = 90;
    auto* canvas = AddCanvas("Canvas", 0);
    auto* background = engine::GameObject::Create("Background", canvas);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    auto* backdrop = background->AddComponent<ui::Image>();
    // White leaves the picture's own colours untinted; without a picture the image stays a plain,
    // nearly black area.
    if (auto picture = FindPicture(kDeadEndScreenPicture)) {
        backdrop->sprite(std::move(picture));
        backdrop->color(ui::Color::white());
    } else {
        backdrop->color(ui::Color(0.06f, 0.05f, 0.07f, 1));
    }
    auto* safe = ui::SafeAreaFitter::Create(canvas);

    // The dead end's card heads the screen, above the chapter's name.
    if (auto picture = FindPicture(kDeadEndPicture)) {
        auto* card = engine::GameObject::Create("DeadEndCard", safe);
        ui::anchors::Pin(card, ui::anchors::kTop, {0, 10}, {512, 160});
        auto* image = card->AddComponent<ui::Image>();
        image->sprite(std::move(picture));
        image->raycastTarget(false);
    }
    // The zero rectangle is only a placeholder that the next line replaces.
    ui::Text* heading = AddText(safe, "ChapterLabel", kDeadEndHeading, 56, kInk, {0, 0}, {0, 0});
    // The card takes 160 from an offset of 10 and so ends at 170; this strip starts at 175 and
    // ends at 265, clear of the message at 300.
    ui::anchors::TopStrip(heading->gameObject(), 175, 90, margin);
    ui::Text* message = AddText(safe, "Message", "", 32, kInk, {0, 0}, {0, 0});
    ui::anchors::Pin(message->gameObject(), ui::anchors::kTop, {0, 300}, {580, 320});

    // Dialogs get a canvas of their own at order 100, so that they show above the hint panel's
    // canvas at 80 and the screen's at 0.
    auto* dialogCanvas = AddCanvas(EventDeadEnd::kDialogCanvasName, kScreenDialogSortingOrder);
    HintManager* viewer = AddHintViewer(dialogCanvas->transform());

    // The three ways on stack up from the bottom of the safe area.
    CaptionedButton hint = AddButton(safe, "HintButton", DeadEnd::kHintCaption, {0, 0});
    CaptionedButton title = AddButton(safe, "TitleButton", kDeadEndTitleCaption, {0, 0});
    CaptionedButton retry = AddButton(safe, "RetryButton", kDeadEndRetryCaption, {0, 0});
    const engine::Vector2 size{theme.spacing.wideButton, kButtonHeight};
    // Each further button sits one button height plus one gap higher: with a gap of 10 the steps
    // are 0, 100 and 200 above the margin. A new button in the stack has to continue this count.
    ui::anchors::Pin(retry.button->gameObject(), ui::anchors::kBottom, {0, -margin}, size);
    ui::anchors::Pin(title.button->gameObject(), ui::anchors::kBottom,
                     {0, -margin - (kButtonHeight + gap)}, size);
    ui::anchors::Pin(hint.button->gameObject(), ui::anchors::kBottom,
                     {0, -margin - 2 * (kButtonHeight + gap)}, size);
    // Back returns to the title; it doesn't retry or open the hint.
    AddBackAction(canvas, title.button);

    auto* screen = engine::GameObject::Create("DeadEnd", canvas);
    auto* deadEnd = screen->AddComponent<DeadEnd>();
    deadEnd->ChapterLabel = heading;
    deadEnd->Message = message;
    // The component gets the caption as well as the button, so it can change the wording without
    // searching the object tree.
    deadEnd->ButtonLabel = hint.caption;
    deadEnd->ButtonHint = hint.button;
    deadEnd->HintManager = viewer;
    hint.button->gameObject()->SetActive(false);  // the screen shows it once it is set up

    // The handlers capture this Ref instead of a bare pointer, and a press does nothing once it
    // tests empty.
    engine::Ref<EventDeadEnd> events(screen->AddComponent<EventDeadEnd>());
    title.button->onClick.AddListener([events] {
        if (events) events->OnTitleButton();
    });
    retry.button->onClick.AddListener([events] {
        if (events) events->OnRetry();
    });
}

// One line of the museum's list.
engine::GameObject* BuildMuseumRow(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("MuseumRow", parent);
    ui::RectTransform::GetOrAdd(go)->sizeDelta({560, 96});
    // The list's layout group doesn't stretch its children in height, so the row states its height
    // here, the same 96 as in its rectangle.
    go->AddComponent<ui::LayoutElement>()->preferredHeight(96);
    auto* background = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*background, ui::FrameSlot::MuseumRow);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = background;
    auto* textObject = engine::GameObject::Create("Title", go);
    ui::RectTransform::GetOrAdd(textObject)->SetStretch();
    // The title has no text yet; MuseumRow receives the label below and the row is filled after it
    // is made.
    auto* title = textObject->AddComponent<ui::Text>();
    title->fontSize(34);
    title->color(kDarkInk);
    title->alignment(ui::TextAnchor::MiddleCenter);
    title->raycastTarget(false);
    auto* row = go->AddComponent<MuseumRow>();
    // MuseumRow works through these three references, so they must be set before the row is used.
    row->_btnContents = button;
    row->_textTitle = title;
    row->_imageBackgound = background;
    return go;
}

// Lays the screen out from both ends towards the middle: heading at the top, back button and
// footer at the bottom, and the scrolling list in what is left. The picture panel and the dialog
// canvas follow, and MuseumManager is wired last, when all it refers to exists.
void BuildMuseum(engine::Scene&) {
    CameraAspectRig::Create();
    // Opened over the title, whose progress owner and fader it then uses; these two stand aside
    // then and serve only a museum opened on its own.
    engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    AddGameManager();
    const ui::Theme& theme = ui::Theme::Current();
    const float margin = theme.spacing.margin, gap = theme.spacing.gap;
    // These heights feed both the placing of the elements and the insets of the list between them,
    // so a change here moves everything together.
    constexpr float kBackHeight = 70, kFooterHeight = 50, kHeadingHeight = 80;

    auto* canvas = AddCanvas("MuseumCanvas", kMuseumSortingOrder);
    auto* background = engine::GameObject::Create("Background", canvas);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    background->AddComponent<ui::Image>()->color(theme.colors.screen);
    // Everything a player reads or presses keeps out of the banner's strip.
    auto* safe = ui::SafeAreaFitter::Create(canvas);
    ui::Text* heading =
        AddText(safe, "Heading", kMuseumHeading, theme.fonts.heading, kInk, {0, 0}, {0, 0});
    ui::anchors::TopStrip(heading->gameObject(), margin + 10, kHeadingHeight, margin);
    ui::Text* footer = AddText(safe, "Footer", "", 28, kInk, {0, 0}, {0, 0});
    // The footer's offset is the back button's margin and height plus a gap, which puts it just
    // above the button.
    ui::anchors::BottomStrip(footer->gameObject(), margin + kBackHeight + gap, kFooterHeight,
                             margin);

    auto* view = engine::GameObject::Create("Scroll", safe);
    // The insets add up what lies above and below the list. With a margin of 20 and a gap of 10
    // they are 20 + 10 + 80 + 10 = 120 and 20 + 70 + 10 + 50 + 10 = 160.
    ui::anchors::Band(view, margin + 10 + kHeadingHeight + gap,
                      margin + kBackHeight + gap + kFooterHeight + gap, 30);
    view->AddComponent<ui::Image>()->color(ui::Color(0, 0, 0, 0.2f));
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->horizontal(false);
    auto* content = engine::GameObject::Create("Content", view);
    auto* contentRect = ui::RectTransform::GetOrAdd(content);
    // The content spans the view's full width, and anchors and pivot share the same edge, so that
    // edge stays put while the height changes with the rows.
    contentRect->anchorMin({0, 0});
    contentRect->anchorMax({1, 0});
    contentRect->pivot({0.5f, 0});
    contentRect->sizeDelta({0, 0});
    auto* layout = content->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing(gap);
    layout->padding({10, 10, 10, 10});
    layout->childForceExpandHeight(false);
    // The height follows the rows' preferred heights, spacing and padding; this replaces the zero
    // height set above and gives the scroll view its range.
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    scroll->content(contentRect);

    CaptionedButton back =
        AddButton(safe, "BackButton", kMuseumBackCaption, {0, 0}, {300, kBackHeight});
    ui::anchors::Pin(back.button->gameObject(), ui::anchors::kBottom, {0, -margin},
                     {300, kBackHeight});
    // Leaving closes the scene by name, so the name must be the one the museum is registered
    // under.
    auto* closer = back.button->gameObject()->AddComponent<CloseScene>();
    closer->_sceneName = kMuseumScene;
    engine::Ref<CloseScene> closerRef(closer);
    back.button->onClick.AddListener([closerRef] {
        if (closerRef) closerRef->OnCloseScene();
    });
    // Back leaves the museum as its button does.
    AddBackAction(canvas, back.button);

    // The viewer for a single document: a dark cover over the whole canvas, with the picture and
    // its close button kept inside a safe area of its own.
    auto* panelObject = engine::GameObject::Create("MuseumPanel", canvas);
    ui::RectTransform::GetOrAdd(panelObject)->SetStretch();
    panelObject->AddComponent<ui::Image>()->color(ui::Color(0, 0, 0, 0.85f));
    auto* panelSafe = ui::SafeAreaFitter::Create(panelObject);
    auto* pictureObject = engine::GameObject::Create("Picture", panelSafe);
    auto* picture = pictureObject->AddComponent<ui::Image>();
    picture->raycastTarget(false);
    CaptionedButton close =
        AddButton(panelSafe, "CloseButton", kMuseumPanelCloseCaption, {0, 0}, {300, kBackHeight});
    ui::anchors::Pin(close.button->gameObject(), ui::anchors::kBottom, {0, -margin},
                     {300, kBackHeight});
    ui::anchors::Pin(pictureObject, ui::anchors::kTop, {0, margin + 20}, {560, 760});
    auto* panel = panelObject->AddComponent<MuseumPanel>();
    panel->_buttonClose = close.button;
    panel->_imageGraphics = picture;
    // While the panel shows, Back presses its close button instead of leaving the museum.
    AddModal(panelObject, close.button);
    // Hidden only after its children and references are set up; it starts closed until a document
    // is opened.
    panelObject->SetActive(false);

    // Order 70 puts the dialogs above the museum at 60 and still below the hint panel at 80.
    auto* dialogCanvas = AddCanvas("MuseumDialogCanvas", kMuseumSortingOrder + 10);
    auto* manager = canvas->AddComponent<MuseumManager>();
    manager->_contentsParent = content->transform();
    // Rows are made by template name, which must match the one BuildMuseumRow is registered under.
    manager->_rowTemplate = kMuseumRowTemplate;
    manager->_museumPanel = panel;
    manager->_dialogParent = dialogCanvas->transform();
    manager->_canvas = dialogCanvas->transform();
    manager->_txtFooter = footer;
    // The drawn paper of every document the table or the record names, by its ImageName.
    std::vector<std::string> names;
    // The saved record may name pictures that the table doesn't, so both are gathered; names that
    // occur twice are dropped in the loop below.
    for (const auto& row : MasterTables::LoadMuseum()) names.push_back(row.ImageName);
    for (const auto& row : GameManager::Storage().MuseumDataList) names.push_back(row.ImageName);
    for (const std::string& name : names) {
        // Each name is loaded once, since a picture already in the list under that name ends the
        // step.
        if (HasPicture(manager->_imageList, name)) continue;
        // With the story in Traditional Chinese its own folder is tried first, and the common
        // folder fills in for pictures it lacks.
        auto picture = StoryInTraditionalChinese()
                           ? FindPicture(kMuseumFolderTraditional + name, name)
                           : nullptr;
        if (!picture) picture = FindPicture(kMuseumFolder + name, name);
        if (picture) manager->_imageList.push_back(std::move(picture));
    }
    // Plain stand-ins for the shipped documents whose paper is missing.
    for (int i = 0; i < kMuseumPictureCount; ++i) {
        // Numbers below ten get a leading zero, so 14 pictures run from "museum_00" to
        // "museum_13".
        const std::string name = std::string("museum_") + (i < 10 ? "0" : "") + std::to_string(i);
        if (HasPicture(manager->_imageList, name)) continue;
        const auto shade = static_cast<std::uint8_t>(90 + 12 * i);
        manager->_imageList.push_back(FlatSprite(name.c_str(), 280, 380, {shade, 110, 140, 255}));
    }
}

}  // namespace

// The HintManager sits on the canvas and not on the panel, so hiding the panel leaves the
// component's own object active. The panel starts hidden, and the returned viewer belongs to the
// canvas object made here.
HintManager* AddHintViewer(engine::Transform* dialogCanvas) {
    auto* canvas = AddCanvas("HintCanvas", kHintPanelSortingOrder);
    auto* viewer = canvas->AddComponent<HintManager>();

    auto* panel = engine::GameObject::Create("HintPanel", canvas);
    ui::RectTransform::GetOrAdd(panel)->SetStretch();
    // Dims what lies below and keeps presses from reaching it.
    panel->AddComponent<ui::Image>()->color(ui::Color(0, 0, 0, 0.6f));
    // Centred in what the banner leaves.
    auto* window = engine::GameObject::Create("Window", ui::SafeAreaFitter::Create(panel));
    // The children below are placed in this 580 by 760 window, which is why their centres use x
    // 290, half its width.
    ui::anchors::Pin(window, ui::anchors::kCenter, {0, 0}, {580, 760});
    auto* windowImage = window->AddComponent<ui::Image>();
    // The pale fill remains when the theme has no dialog picture; the frame is applied only if
    // there is one.
    windowImage->color(ui::Color(0.96f, 0.94f, 0.90f, 1));
    if (ui::Theme::PictureOf(ui::FrameSlot::Dialog))
        ui::Theme::ApplyFrame(*windowImage, ui::FrameSlot::Dialog);

    auto* headingObject = engine::GameObject::Create("HintTitleImage", window);
    ui::RectTransform::PlaceCentered(headingObject, {290, 60}, {400, 24});
    auto* heading = headingObject->AddComponent<ui::Image>();
    heading->sprite(DrawnOrFlat("UI/hint_title", "HintTitle", 400, 24, {200, 150, 60, 255}));
    heading->raycastTarget(false);

    viewer->HintPanel = panel;
    viewer->HintTitleImage = heading;
    // Kept ready for the viewer next to the heading image, which starts with the hint title.
    viewer->SpriteAnswer =
        DrawnOrFlat("UI/answer_title", "AnswerTitle", 480, 24, {150, 40, 36, 255});
    viewer->ChapterName = AddText(window, "ChapterName", "", 40, kDarkInk, {290, 130}, {540, 70});
    viewer->Message = AddText(window, "Message", "", 32, kDarkInk, {290, 360}, {520, 360});
    CaptionedButton next =
        AddButton(window, "ButtonHint", HintManager::kShowAnswerCaption, {290, 600}, {300, 80});
    // One button serves the viewer throughout, so it gets the caption too and can reword it.
    viewer->ButtonHint = next.button;
    viewer->ButtonLabel = next.caption;
    engine::Ref<HintManager> viewerRef(viewer);
    next.button->onClick.AddListener([viewerRef] {
        if (viewerRef) viewerRef->OnHintButton();
    });
    CaptionedButton close =
        AddButton(window, "CloseButton", kHintPanelCloseCaption, {290, 700}, {300, 70});
    // Closing only deactivates the panel, so the same viewer and its objects can be shown again.
    engine::Ref<engine::GameObject> panelRef(panel);
    close.button->onClick.AddListener([panelRef] {
        if (panelRef) panelRef->SetActive(false);
    });
    // The close button exists by now, as Back needs it while the panel is open.
    AddModal(panel, close.button);

    // Dialogs go under the caller's canvas, not under this one, so the caller decides the order
    // they show in.
    viewer->_dialogCanvas = dialogCanvas;
    // The position in this list is the picture's index, so the two must keep their order.
    viewer->HintButtonImages = {
        DrawnOrFlat("UI/hint_button_0", "HintButton0", 64, 64, {230, 200, 90, 255}),
        DrawnOrFlat("UI/hint_button_1", "HintButton1", 64, 64, {200, 80, 60, 255})};
    panel->SetActive(false);
    return viewer;
}

// Building waits until a scene or template is asked for by name; only the functions are stored
// here.
void RegisterScreensContent() {
    engine::SceneManager::RegisterScene(kDeadEndScene, BuildDeadEnd);
    engine::Prefabs::Register(kMuseumRowTemplate, BuildMuseumRow);
    engine::SceneManager::RegisterScene(kMuseumScene, BuildMuseum);
}

}  // namespace game
