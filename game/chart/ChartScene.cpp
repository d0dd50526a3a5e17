/*
 * Builds the flow chart's screen in code and registers it as a scene. Build creates the canvas,
 * the tabs and the scrolling lists with the helpers above it, then hands the finished parts to a
 * single ChartManager, which fills in and runs the chart from there. The parts are matched by
 * position: tabs, their contents and the chapter nodes must be created and listed in the order
 * ChartManager uses. The fragment nodes take their condition line from the same release table that
 * ChartManager consults for unlocking.
 */
#include "game/chart/ChartScene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/chart/ChartManager.h"
#include "game/chart/EventChart.h"
#include "game/chart/EventStoryChange.h"
#include "game/scenes/CameraAspectRig.h"
#include "game/scenes/CloseScene.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/GamePause.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

// Design width that the fixed positions assume; the tabs and switches use literal x values worked
// out for 640, so changing this alone moves only the heading and the completion rate.
constexpr float kWidth = 640;
constexpr float kNodeHeight = 84;
constexpr float kHeaderHeight = 96;
// The completion rate is 40 high and centred at 196, so it ends at 216 and the lists begin just
// below it.
constexpr float kContentsTop = 220;
constexpr float kContentsBottom = 96;  // from the bottom edge, room for the footer
constexpr float kSwitchHeight = 52;    // the special tab's story switches, above its views

const ui::Color kInk(0.93f, 0.89f, 0.80f, 1);
const ui::Color kMuted(0.55f, 0.55f, 0.60f, 1);
const ui::Color kPanel(0.06f, 0.07f, 0.10f, 1);

// Indexed by chapter number, so the leading zero entry keeps 1 at index 1; ConditionText reads
// only indexes 1 to 8.
const char* const kNumerals[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八"};

// The label first fills its parent; callers that want a smaller area set the rectangle again on
// the returned text's object.
ui::Text* AddText(engine::GameObject* parent, const char* name, const std::string& value, int size,
                  ui::Color color, ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::GetOrAdd(go)->SetStretch();
    auto* text = go->AddComponent<ui::Text>();
    text->text(value);
    text->fontSize(size);
    text->color(color);
    text->alignment(alignment);
    // Labels lie over buttons and toggles, so they must not take the press meant for the control
    // below them.
    text->raycastTarget(false);
    return text;
}

ui::Button* AddButton(engine::GameObject* parent, const char* name, const char* caption,
                      engine::Vector2 center, engine::Vector2 size) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, size);
    auto* image = go->AddComponent<ui::Image>();
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);
    AddText(go, "Caption", caption, 30, ui::Color::white());
    return button;
}

// A short tick, so the tab switch has a sound without a shipped file.
std::shared_ptr<engine::AudioClip> TabTick() {
    constexpr std::uint32_t rate = 22050;
    // A twenty-fifth of a second: 22050 / 25 = 882 samples, or 40 ms.
    constexpr std::uint32_t samples = rate / 25;
    std::string bytes;
    // Appends the low n bytes of v, lowest byte first, as the WAV format requires. For example
    // put(1764, 4) writes E4 06 00 00.
    auto put = [&bytes](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    bytes += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 882 * 2 = 1764 bytes of samples gives 1800, for a file of 1808 bytes.
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    // The format block is 16 bytes long and describes uncompressed PCM, one channel, 22050 samples
    // a second, 44100 bytes a second, 2 bytes a frame and 16 bits a sample. These fields must
    // agree with the sample loop below, which writes one 16-bit value per step.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A 1200 Hz sine under a fast decay. The peak stays below 9000, well inside the 16-bit
        // range, so the cast cannot overflow; by the last sample the factor is about exp(-3.6) =
        // 0.027, so the tick fades out instead of being cut off loudly.
        const double v = std::sin(2 * 3.14159265358979 * 1200 * t) * std::exp(-t * 90) * 9000;
        // Goes through the signed type first, because converting a negative double straight to an
        // unsigned type is undefined. A value of -1 becomes FFFF, the two's complement form that
        // WAV stores.
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "TabChange";
    clip->path = "TabChange.wav";
    clip->bytes = std::make_shared<const std::string>(std::move(bytes));
    return clip;
}

// A scroll area below the tabs with a vertical stack as its content.
engine::GameObject* AddContents(engine::GameObject* parent, const char* name,
                                engine::GameObject*& content, float top = kContentsTop) {
    auto* area = engine::GameObject::Create(name, parent);
    ui::RectTransform::GetOrAdd(area)->SetStretch(20, top, 20, kContentsBottom);
    auto* scroll = area->AddComponent<ui::ScrollRect>();
    scroll->horizontal(false);

    // Returned through the reference parameter, since callers add their nodes here while the
    // returned area is what gets shown or hidden. Each call overwrites the caller's variable.
    content = engine::GameObject::Create("Content", area);
    auto* rt = ui::RectTransform::GetOrAdd(content);
    // The anchors span the full width and, with a zero size delta, the stack is as wide as its
    // scroll area. Its height comes from the size fitter below, so it grows with the nodes added
    // later.
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 0});
    rt->pivot({0, 0});
    rt->sizeDelta({0, 0});
    auto* layout = content->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing(8);
    // Keeps the rows at their own preferred height instead of stretching them to share spare
    // space.
    layout->childForceExpandHeight(false);
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    scroll->content(rt);
    return area;
}

// The chapter number goes into the object's name and picks the layout, but is not stored in the
// EventChart here, so callers must append the nodes in chapter order. Only main-arc nodes get a
// portrait and the two marks, and only fragment nodes get a condition line; on other nodes those
// fields stay as EventChart left them.
EventChart* AddNode(engine::GameObject* content, int chapter) {
    auto* go = engine::GameObject::Create("Chapter" + std::to_string(chapter), content);
    ui::RectTransform::GetOrAdd(go);
    go->AddComponent<ui::LayoutElement>()->preferredHeight(kNodeHeight);
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::ChartNode);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    auto* node = go->AddComponent<EventChart>();
    node->_button = button;

    // Tells the main arc by range: its chapters are 0 to 8, and the other arcs start at 10.
    const bool main = chapter <= 8;
    const bool piece = ChartManager::Contains(ChartManager::PieceChapters, chapter);
    ui::Text* title = AddText(go, "Title", EventChart::kHiddenTitle, 30, ChartManager::TitleColor,
                              ui::TextAnchor::MiddleLeft);
    // Margins are left, top, right, bottom. A list is 600 wide (640 less 20 on each side), so a
    // main title runs from 96 to 430, clear of the portrait (12 to 84) and the marks (from 440). A
    // fragment title takes 6 to 50 of the 84 high row, and its condition line starts at 50.
    ui::RectTransform::GetOrAdd(title->gameObject())
        ->SetStretch(main ? 96 : 24, piece ? 6 : 0, main ? 170 : 24, piece ? 34 : 0);
    node->_txtTitle = title;
    if (main) {
        auto* picture = engine::GameObject::Create("Character", go);
        ui::RectTransform::GetOrAdd(picture)->SetStretch(12, 6, 516, 6);
        auto* portrait = picture->AddComponent<ui::Image>();
        portrait->color(ui::Color::black());
        // The chapter's face; the chart shows it as a black silhouette until the chapter opens.
        const std::string face = "UI/ChartFace/" + std::to_string(chapter);
        // A chapter without a face texture simply gets no sprite; the image is still created and
        // handed to the node.
        if (engine::Resources::Exists(face))
            portrait->sprite(ui::Sprite::Create(engine::Resources::LoadTexture(face)));
        portrait->raycastTarget(false);
        node->_imgCharacter = portrait;
        ui::Text* clear =
            AddText(go, "Clear", ChartScene::kClearMark, 24, ChartManager::TitleColor);
        // In the 600 wide row this mark covers 440 to 510 and the dead-end mark 520 to 590, so the
        // two never overlap.
        ui::RectTransform::GetOrAdd(clear->gameObject())->SetStretch(440, 0, 90, 0);
        node->_txtClear = clear;
        ui::Text* deadEnd =
            AddText(go, "DeadEnd", ChartScene::kDeadEndMark, 24, ChartManager::TitleColor);
        ui::RectTransform::GetOrAdd(deadEnd->gameObject())->SetStretch(520, 0, 10, 0);
        node->_txtDeadEnd = deadEnd;
    }
    if (piece) {
        ui::Text* condition = AddText(go, "Condition", ChartScene::ConditionText(chapter), 20,
                                      kMuted, ui::TextAnchor::MiddleLeft);
        ui::RectTransform::GetOrAdd(condition->gameObject())->SetStretch(24, 50, 24, 4);
        node->_txtCondition = condition;
    }
    return node;
}

// Hands back both texts through the reference parameters so that Build can pass them to
// ChartManager. The title starts as the hidden header and takes 4 to 56 of the 96 high row; the
// condition takes 58 to 92.
void AddHeader(engine::GameObject* content, const char* name, const char* condition,
               ui::Text*& title, ui::Text*& text) {
    auto* go = engine::GameObject::Create(name, content);
    ui::RectTransform::GetOrAdd(go);
    go->AddComponent<ui::LayoutElement>()->preferredHeight(kHeaderHeight);
    title = AddText(go, "Title", ChartManager::kHiddenHeader, 36, ChartManager::TitleColor);
    ui::RectTransform::GetOrAdd(title->gameObject())->SetStretch(0, 4, 0, 40);
    text = AddText(go, "Condition", condition, 22, kMuted);
    ui::RectTransform::GetOrAdd(text->gameObject())->SetStretch(0, 58, 0, 4);
}

// The picture over a toggle that shows it is the selected one.
void AddSelectedMark(engine::GameObject* go, ui::Toggle* toggle) {
    auto* mark = engine::GameObject::Create("Selected", go);
    ui::RectTransform::GetOrAdd(mark)->SetStretch();
    auto* markImage = mark->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*markImage, ui::FrameSlot::TabSelected);
    // The mark covers the whole toggle, so it must let presses through.
    markImage->raycastTarget(false);
    toggle->graphic(markImage);
}

ui::Toggle* AddTab(engine::GameObject* parent, const char* name, const char* caption, float x,
                   ui::ToggleGroup* group) {
    auto* go = engine::GameObject::Create(name, parent);
    // At 196 wide, the centres 110, 320 and 530 give tabs from 12 to 208, 222 to 418 and 432 to
    // 628, with gaps of 14.
    ui::RectTransform::PlaceCentered(go, {x, 140}, {196, 64});
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Tab);
    auto* toggle = go->AddComponent<ui::Toggle>();
    toggle->targetGraphic = image;
    // Added before the caption so that the caption is drawn over the mark.
    AddSelectedMark(go, toggle);
    AddText(go, "Caption", caption, 30, ui::Color::white());
    toggle->group(group);
    return toggle;
}

// One of the special tab's two story switches: its own picture follows its toggle, and its story's
// view shows while the other's hides.
EventStoryChange* AddStorySwitch(engine::GameObject* parent, const char* name, const char* caption,
                                 float x, ui::ToggleGroup* group) {
    auto* go = engine::GameObject::Create(name, parent);
    // Centred at 220 + 26 = 246, the switch fills 220 to 272. The literal height 52 must stay
    // equal to kSwitchHeight, from which Build works out where the views begin.
    ui::RectTransform::PlaceCentered(go, {x, kContentsTop + kSwitchHeight / 2}, {220, 52});
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Tab);
    auto* toggle = go->AddComponent<ui::Toggle>();
    toggle->targetGraphic = image;
    auto* change = go->AddComponent<EventStoryChange>();
    change->SelectedButton = ui::Theme::PictureOf(ui::FrameSlot::TabSelected);
    change->UnSelectedButton = ui::Theme::PictureOf(ui::FrameSlot::Tab);
    change->toggleGroup = group;
    // Without the theme's pictures both would look alike: the toggle's own mark tells them apart.
    if (!change->SelectedButton) AddSelectedMark(go, toggle);
    AddText(go, "Caption", caption, 26, ui::Color::white());
    toggle->group(group);
    // The listener holds a reference it can test, so a toggle event arriving after the component
    // is gone does nothing.
    engine::Ref<EventStoryChange> ref(change);
    toggle->onValueChanged.AddListener([ref](bool on) {
        if (ref) ref->OnStoryToggle(on);
    });
    return change;
}

}  // namespace

// Returns an empty string for a chapter without a release row. Chapter 27 has the row {27, 3}, so
// its text names the dead end of 第三章.
std::string ChartScene::ConditionText(int chapter) {
    const PieceReleaseCondition* condition = ChartManager::FindReleaseCondition(chapter);
    if (!condition) return {};
    if (condition->IsClearCondition()) return "条件：完成本篇全部章节";
    // The range test keeps the index inside kNumerals; a number outside 1 to 8 is written in
    // digits.
    const int n = condition->DeadEndChapterNumber;
    const std::string name =
        n >= 1 && n <= 8 ? std::string("第") + kNumerals[n] + "章" : std::to_string(n);
    return "条件：到达" + name + "的死路";
}

// Runs when the scene is loaded. The order inside matters: the switches need their views before
// they are first toggled, and a tab's area is hidden only once it has been filled.
void ChartScene::Build(engine::Scene&) {
    CameraAspectRig::Create();
    // Over the title the chart uses the title's record and fader; alone it brings its own.
    if (!engine::FindObjectOfType<GameManager>()) game::AddGameManager();
    if (!engine::FindObjectOfType<FadeManager>()) game::AddFader(0);

    auto* root = engine::GameObject::Create("ChartCanvas");
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);
    auto* background = engine::GameObject::Create("Background", root);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    // Catches every press, so nothing reaches the title below.
    background->AddComponent<ui::Image>()->color(kPanel);
    // What a player reads and presses keeps out of the banner's strip.
    auto* safe = ui::SafeAreaFitter::Create(root);

    auto* heading = AddText(safe, "Heading", kHeading, 40, kInk);
    ui::RectTransform::PlaceCentered(heading->gameObject(), {kWidth / 2, 56}, {300, 64});
    auto* close = AddButton(safe, "CloseButton", kCloseCaption, {560, 56}, {120, 64});
    auto* closer = close->gameObject()->AddComponent<CloseScene>();
    closer->_sceneName = kSceneName;
    // Tested before use for the same reason as in the story switches: the click listener may
    // outlive the closer.
    engine::Ref<CloseScene> closerRef(closer);
    close->onClick.AddListener([closerRef] {
        if (closerRef) closerRef->OnCloseScene();
    });
    // Tied to the close button, so going back leaves the chart by the same path as pressing close.
    root->AddComponent<ui::BackAction>()->button = close;

    auto* tabs = engine::GameObject::Create("Tabs", safe);
    ui::RectTransform::GetOrAdd(tabs)->SetStretch();
    auto* group = tabs->AddComponent<ui::ToggleGroup>();
    ui::Toggle* mainTab = AddTab(tabs, "MainTab", kMainTabCaption, 110, group);
    ui::Toggle* pieceTab = AddTab(tabs, "PieceTab", kPieceTabCaption, 320, group);
    ui::Toggle* specialTab = AddTab(tabs, "SpecialTab", kSpecialTabCaption, 530, group);
    // Agrees with the end of Build, where only the main area is left active. Set without notice
    // because ChartManager does not exist yet.
    mainTab->SetIsOnWithoutNotify(true);

    auto* achievement = AddText(safe, "Achievement", "", 26, kInk, ui::TextAnchor::MiddleRight);
    ui::RectTransform::PlaceCentered(achievement->gameObject(), {kWidth / 2, 196}, {600, 40});
    // The fragment counter sits at the bottom of the safe area, below the list.
    auto* footer = AddText(safe, "Footer", "", 26, kInk);
    ui::anchors::BottomStrip(footer->gameObject(), 24, kContentsBottom - 40, 20);

    // _showVideo is left empty, so rewarded videos come from GameAdManager.
    auto* chart = root->AddComponent<ChartManager>();
    auto* audio = root->AddComponent<ui::AudioSource>();
    chart->_audioSource = audio;
    AddSoundPause(root, {audio});
    chart->_tabChangeClip = TabTick();
    chart->_canvas = root->transform();
    // The positions are ChartManager's tab numbers: 0 main, 1 fragments, 2 special. _contentsList
    // below must keep the same order, or a tab would open another tab's list.
    chart->_toggleList = {mainTab, pieceTab, specialTab};
    chart->_txtFooter = footer;
    chart->_txtAchievement = achievement;

    // Node order follows the chapter table: main arc, fox-god and labyrinth arcs, fragment arc.
    engine::GameObject* content = nullptr;
    engine::GameObject* mainArea = AddContents(safe, "MainContents", content);
    for (int n : ChartManager::NormalChapters) chart->MainChapter.emplace_back(AddNode(content, n));

    engine::GameObject* pieceArea = AddContents(safe, "PieceContents", content);
    // Kept aside because the next AddContents call overwrites content, while the fragment nodes
    // are added only after the special arcs.
    engine::GameObject* pieceContent = content;

    // The special tab holds two stories, each in a view of its own behind its switch.
    auto* specialArea = engine::GameObject::Create("SpecialContents", safe);
    ui::RectTransform::GetOrAdd(specialArea)->SetStretch();
    auto* switches = engine::GameObject::Create("StorySwitches", specialArea);
    ui::RectTransform::GetOrAdd(switches)->SetStretch();
    auto* switchGroup = switches->AddComponent<ui::ToggleGroup>();
    EventStoryChange* foxSwitch =
        AddStorySwitch(switches, "FoxSwitch", kFoxSwitchCaption, 200, switchGroup);
    EventStoryChange* labyrinthSwitch =
        AddStorySwitch(switches, "LabyrinthSwitch", kLabyrinthSwitchCaption, 440, switchGroup);
    // 220 + 52 + 8 = 280, which leaves a gap of 8 under the switches.
    const float viewTop = kContentsTop + kSwitchHeight + 8;
    engine::GameObject* foxView = AddContents(specialArea, "FoxContents", content, viewTop);
    ui::Text* title = nullptr;
    ui::Text* condition = nullptr;
    AddHeader(content, "FoxHeader", kFoxCondition, title, condition);
    chart->_txtSPHeader1Title = title;
    chart->_txtSPHeader1Condition = condition;
    // Both special arcs share one list: the six fox chapters take indexes 0 to 5 and the four
    // labyrinth chapters 6 to 9, although they sit in different views.
    for (int n : ChartManager::FoxChapters) chart->SpecialChapter.emplace_back(AddNode(content, n));
    engine::GameObject* labyrinthView =
        AddContents(specialArea, "LabyrinthContents", content, viewTop);
    AddHeader(content, "LabyrinthHeader", kLabyrinthCondition, title, condition);
    chart->_txtSPHeader2Title = title;
    chart->_txtSPHeader2Condition = condition;
    for (int n : ChartManager::LabyrinthChapters)
        chart->SpecialChapter.emplace_back(AddNode(content, n));

    for (int n : ChartManager::PieceChapters)
        chart->PiceChapter.emplace_back(AddNode(pieceContent, n));
    // The two switches are linked crosswise, each with the other's view as the one to hide. This
    // has to come before the OnStoryToggle calls below, which set the first visible view.
    foxSwitch->MyStoryView = foxView;
    foxSwitch->OtherStoryView = labyrinthView;
    labyrinthSwitch->MyStoryView = labyrinthView;
    labyrinthSwitch->OtherStoryView = foxView;
    // The fox-god arc first, as the group would leave it: the switch turned off, then the one on.
    foxSwitch->GetComponent<ui::Toggle>()->SetIsOnWithoutNotify(true);
    labyrinthSwitch->OnStoryToggle(false);
    foxSwitch->OnStoryToggle(true);
    chart->_contentsList = {mainArea, pieceArea, specialArea};
    // Hidden after being filled, so the chart opens with just the main arc's list, matching the
    // tab switched on above.
    pieceArea->SetActive(false);
    specialArea->SetActive(false);
}

// The same scene name is given to CloseScene in Build, so the close button closes the scene
// registered here.
void ChartScene::Register() { engine::SceneManager::RegisterScene(kSceneName, Build); }
