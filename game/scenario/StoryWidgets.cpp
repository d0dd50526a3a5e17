/*
 * Builds the game's own controls over the scenario's screens and hands them back for the receiver:
 * chapter banners, place-name plate, hint icon, and the answer window with its popup. Build lays
 * the objects out with small helpers, gives the animated ones controllers made in code, and
 * connects taps to RedWindow, whose Answer and Taped parameters move the popup between its states.
 * The armed label and DataManager::IsChecked are shared with the rest of the game, and Build ties
 * both to the auto save so that they return with the saved page.
 */
#include "game/scenario/StoryWidgets.h"
#include "game/state/DataManager.h"

#include <algorithm>

#include "game/scenario/AnswerWindowGate.h"
#include "game/scenario/ChapterStart.h"
#include "game/scenario/HintIcon.h"
#include "game/scenario/LocationName.h"
#include "game/scenario/RedWindow.h"
#include "game/scenario/WaitAnimator.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/Pictures.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/MessageWindow.h"
#include "platform/scenario/ScenarioMenu.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

using engine::GameObject;

namespace {

constexpr float kBannerSeconds = 2.0f;
// Longer than RedWindow::kYesSeconds: the same tap starts both, the jump comes after 1.5 seconds
// and the card ends at 1.8, so its last 0.3 seconds fall into the route.
constexpr float kCorrectCardSeconds = 1.8f;  // over the popup's confirmation, into the route
const ui::Color kPanel{0.08f, 0.08f, 0.12f, 0.92f};
const ui::Color kButton{0.15f, 0.15f, 0.25f, 0.9f};
const ui::Color kAnswerRed{0.55f, 0.08f, 0.08f, 0.95f};
const ui::Color kWhite{0.95f, 0.95f, 0.95f, 1};

// Places a fixed-size child by its offset in the parent, with y growing downwards: the answer
// window, at -56 and 52 high, ends at -4, just above its frame's top edge.
GameObject* MakeRect(const std::string& name, GameObject* parent, float x, float y, float w,
                     float h) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = ui::RectTransform::GetOrAdd(go);
    rt->SetFixed({0, 0}, {w, h});
    rt->anchoredPosition({x, y});
    return go;
}

GameObject* MakeStretch(const std::string& name, GameObject* parent) {
    auto* go = GameObject::Create(name, parent);
    ui::RectTransform::GetOrAdd(go)->SetStretch();
    return go;
}

ui::Text* MakeLabel(GameObject* parent, const std::string& caption, int size) {
    auto* text = MakeStretch("Text", parent)->AddComponent<ui::Text>();
    text->text(caption);
    text->fontSize(size);
    text->color(kWhite);
    text->alignment(ui::TextAnchor::MiddleCenter);
    // The label fills its parent, so if it took raycasts it would lie over the whole button or
    // panel it belongs to.
    text->raycastTarget(false);
    return text;
}

ui::Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, float w,
                       float h, const std::string& caption, const ui::Color& color) {
    auto* go = MakeRect(name, parent, x, y, w, h);
    auto* image = go->AddComponent<ui::Image>();
    // The flat colour is the fallback for a theme without a button picture; with one, the frame is
    // applied on top of this setting.
    image->color(color);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    if (ui::Theme::PictureOf(ui::FrameSlot::Button))
        ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);
    MakeLabel(go, caption, 28);
    return button;
}

// Connects a tap to a component through a Ref, so a tap after the component has gone does nothing.
// It adds a listener and replaces none, which lets the yes button carry a second one for the
// correct card.
template <class T, class F>
void OnClick(ui::Button* button, T* target, F call) {
    engine::Ref<T> ref(target);
    button->onClick.AddListener([ref, call] {
        if (ref) call(*ref);
    });
}

// A banner is the chapter's drawn card; without one it names the chapter from its progress row when
// it is built, so it always reads as the record does.
GameObject* BuildBanner(engine::Transform* parent, int chapterNo) {
    auto* banner = GameObject::Create("ChapterBanner" + std::to_string(chapterNo), parent);
    ui::anchors::Pin(banner, ui::anchors::kCenter, {0, -8}, {640, 200});
    // Starts unseen, and the controller's first key is alpha 0 as well, so the banner does not
    // flash up before its animation sets in.
    banner->AddComponent<ui::CanvasGroup>()->alpha(0);
    auto* image = banner->AddComponent<ui::Image>();
    image->raycastTarget(false);
    // The drawn card carries the chapter's name and title, typeset from the same table.
    const char* folder =
        game::StoryInTraditionalChinese() ? game::kBannerPictureTraditional : game::kBannerPicture;
    // The picture's name is the folder constant with the chapter number appended, so a card drawn
    // for one script does not stand in for the other; a missing card leads to the text panel.
    if (auto card = game::FindPicture(folder + std::to_string(chapterNo))) {
        image->sprite(std::move(card));
        image->color(ui::Color::white());
    } else {
        image->color(kPanel);
        std::string caption;
        const auto& rows = GameManager::Storage().ProgressDataList;
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const Progress& p) { return p.ChapterNumber == chapterNo; });
        // A chapter without a progress row gets a panel with no words instead of an error.
        if (row != rows.end()) caption = row->ChapterName + "\n" + row->ChapterTitle;
        MakeLabel(banner, caption, 44);
    }
    // The animator has to sit on the banner itself: the controller's track has an empty path,
    // which means the animator's own object, and its alpha works on the CanvasGroup added above.
    banner->AddComponent<ui::Animator>()->runtimeAnimatorController(
        StoryWidgets::BannerController(kBannerSeconds));
    return banner;
}

// The correct-route card: it waits in the scene and, each time it is shown, plays once and puts
// itself away.
GameObject* AddCorrectCard(GameObject* parent, std::shared_ptr<ui::Sprite> picture) {
    auto* card = GameObject::Create(StoryWidgets::kCorrectCardName, parent);
    // Clear of the popup: 200 high and centred at -330, the card spans -430 to -230, while the
    // popup, 260 high and centred at 0, begins at -130. A taller popup or card eats into those 100
    // units.
    ui::anchors::Pin(card, ui::anchors::kCenter, {0, -330}, {640, 200});
    card->AddComponent<ui::CanvasGroup>()->alpha(0);
    auto* image = card->AddComponent<ui::Image>();
    image->sprite(std::move(picture));
    image->color(ui::Color::white());
    image->raycastTarget(false);
    auto* animator = card->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(StoryWidgets::BannerController(kCorrectCardSeconds));
    card->AddComponent<WaitAnimator>()->animator = animator;
    // Showing the card takes no more than SetActive(true), which the yes button's listener does
    // when a route is armed.
    card->SetActive(false);
    return card;
}

void RegisterBanners() {
    // The factory copies n because it runs only when a banner is asked for, after the loop has
    // ended. The progress row is read at that moment too, not at registration.
    for (int n = 0; n < StoryWidgets::kBannerCount; ++n) {
        std::string name = StoryWidgets::kBannerTemplate + std::to_string(n);
        // A name already registered is kept, so building the story scene again does not register
        // it twice, and a banner registered beforehand wins over this one.
        if (!engine::Prefabs::Exists(name))
            engine::Prefabs::Register(
                name, [n](engine::Transform* parent) { return BuildBanner(parent, n); });
    }
}

}  // namespace

// The popup's life as a state machine: Idle keeps it invisible, the Taped trigger leads to Open,
// and the value of Answer then picks Check_yes or Check_no, both of which return to Idle.
// RedWindow supplies the parameter names and the yes state's name, so the two must change
// together.
std::shared_ptr<const ui::AnimatorController> StoryWidgets::PopupController() {
    using ui::Keyframe;
    auto c = std::make_shared<ui::AnimatorController>();
    c->AddParameter(RedWindow::kAnswerParameter, ui::AnimatorParameterType::Int);
    c->AddParameter(RedWindow::kTapedTrigger, ui::AnimatorParameterType::Trigger);
    auto& layer = c->AddLayer("Base Layer");
    auto& idle = layer.AddState("Idle", 1.0f, true);
    // The path names a child of the object that carries the animator, so it must match the name
    // "Popup" that Build gives the panel. With another name these tracks would find nothing to
    // move.
    idle.tracks.push_back({"Popup", ui::TrackProperty::Scale, {Keyframe::Scale(0, 0)}});
    idle.tracks.push_back({"Popup", ui::TrackProperty::Alpha, {Keyframe::Alpha(0, 0)}});
    auto& open = layer.AddState("Open", 0.25f);
    open.tracks.push_back(
        {"Popup", ui::TrackProperty::Scale, {Keyframe::Scale(0, 0.8f), Keyframe::Scale(0.25f, 1)}});
    open.tracks.push_back(
        {"Popup", ui::TrackProperty::Alpha, {Keyframe::Alpha(0, 0), Keyframe::Alpha(0.25f, 1)}});
    auto& yes = layer.AddState(RedWindow::kCheckYesState, 1.0f);
    // Swells to 1.1, holds until 0.8 seconds and shrinks to nothing at 1.0. The alpha starts to
    // fall at 0.6, so the popup is already fading while it still holds its size, and it is gone
    // before the jump at 1.5 seconds.
    yes.tracks.push_back({"Popup",
                          ui::TrackProperty::Scale,
                          {Keyframe::Scale(0, 1), Keyframe::Scale(0.2f, 1.1f),
                           Keyframe::Scale(0.8f, 1.1f), Keyframe::Scale(1.0f, 0)}});
    yes.tracks.push_back(
        {"Popup", ui::TrackProperty::Alpha, {Keyframe::Alpha(0.6f, 1), Keyframe::Alpha(1.0f, 0)}});
    auto& no = layer.AddState("Check_no", 0.25f);
    no.tracks.push_back(
        {"Popup", ui::TrackProperty::Scale, {Keyframe::Scale(0, 1), Keyframe::Scale(0.25f, 0)}});
    no.tracks.push_back(
        {"Popup", ui::TrackProperty::Alpha, {Keyframe::Alpha(0, 1), Keyframe::Alpha(0.25f, 0)}});

    idle.transitions.push_back(
        {.destination = "Open",
         .hasExitTime = false,
         .exitTime = 1,
         .conditions = {{RedWindow::kTapedTrigger, ui::ConditionMode::If, 0}},
         .canTransitionToSelf = false});
    // Taken as soon as the condition holds, without waiting for the opening to finish. Answer must
    // therefore be back at 0 when the popup opens; a 1 or 2 left from the last time would close it
    // again at once.
    open.transitions.push_back(
        {.destination = RedWindow::kCheckYesState,
         .hasExitTime = false,
         .exitTime = 1,
         .conditions = {{RedWindow::kAnswerParameter, ui::ConditionMode::Equals,
                         static_cast<float>(RedWindow::kAnswerYes)}},
         .canTransitionToSelf = false});
    open.transitions.push_back(
        {.destination = "Check_no",
         .hasExitTime = false,
         .exitTime = 1,
         .conditions = {{RedWindow::kAnswerParameter, ui::ConditionMode::Equals,
                         static_cast<float>(RedWindow::kAnswerNo)}},
         .canTransitionToSelf = false});
    // These two leave by time alone and carry no condition, so the popup gets back to Idle, the
    // only state that listens for the next tap, without any call from RedWindow.
    for (auto* done : {&yes, &no})
        done->transitions.push_back({.destination = "Idle",
                                     .hasExitTime = true,
                                     .exitTime = 1,
                                     .conditions = {},
                                     .canTransitionToSelf = false});
    return c;
}

// One state that fades its own object in, holds it and fades it out within the given seconds.
// Chapter banners and the correct-route card share it, each with its own length.
std::shared_ptr<const ui::AnimatorController> StoryWidgets::BannerController(float seconds) {
    using ui::Keyframe;
    auto c = std::make_shared<ui::AnimatorController>();
    auto& show = c->AddLayer("Base Layer").AddState("Banner", seconds);
    // The fade is 0.4 seconds but at most a quarter of the whole, which keeps the four keys in
    // order for short lengths. At 2.0 seconds the quarter is 0.5, so 0.4 is used and the banner is
    // full from 0.4 to 1.6; at 1.0 second the fade is 0.25.
    const float fade = std::min(0.4f, seconds / 4);
    show.tracks.push_back({"",
                           ui::TrackProperty::Alpha,
                           {Keyframe::Alpha(0, 0), Keyframe::Alpha(fade, 1),
                            Keyframe::Alpha(seconds - fade, 1), Keyframe::Alpha(seconds, 0)}});
    return c;
}

std::shared_ptr<const ui::AnimatorController> StoryWidgets::LocationController() {
    using ui::Keyframe;
    auto c = std::make_shared<ui::AnimatorController>();
    auto& layer = c->AddLayer("Base Layer");
    // The first state has no tracks, so the plate stays as it is laid out. No transition leads
    // from it to the moving state, which therefore has to be played by its name.
    layer.AddState("Rest", 1.0f);
    auto& location = layer.AddState(LocationName::AnimationName, 0.4f);
    // Slides in from the left: the plate is 300 wide, so at -320 its right edge is at -20, outside
    // the parent. The last key, 20 and 90, repeats the place Build gives the plate, and the two
    // must be changed together.
    location.tracks.push_back(
        {"",
         ui::TrackProperty::Position,
         {Keyframe::Position(0, -320, 90), Keyframe::Position(0.4f, 20, 90)}});
    location.tracks.push_back(
        {"", ui::TrackProperty::Alpha, {Keyframe::Alpha(0, 0), Keyframe::Alpha(0.4f, 1)}});
    return c;
}

StoryWidgets StoryWidgets::Build(const scenario::ScenarioUi& views, GameObject* iconOwner) {
    StoryWidgets out;
    // Done before ChapterStart gets its template names, so that each name in its list already
    // leads to a registered banner.
    RegisterBanners();

    auto* root = GameObject::Create(kCanvasName);
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);

    // Banners go on the scenario's canvas, over its title view.
    out.chapterStart = root->AddComponent<ChapterStart>();
    out.chapterStart->CanvasObject = views.canvas->gameObject();
    // Names go in by rising chapter number, so a banner's place in the list equals its chapter,
    // from 0 to kBannerCount - 1.
    for (int n = 0; n < kBannerCount; ++n)
        out.chapterStart->BannerTemplates.push_back(kBannerTemplate + std::to_string(n));

    // Laid out in the safe area like the story screen below it.
    auto* safe = ui::SafeAreaFitter::Create(root);

    // The place name waits for the message window, so it never shows over an empty screen.
    auto* plate = MakeRect("LocationName", safe, 20, 90, 300, 56);
    plate->AddComponent<ui::CanvasGroup>();
    auto* plateImage = plate->AddComponent<ui::Image>();
    if (auto picture = game::FindPicture(game::kPlatePicture)) {
        plateImage->sprite(std::move(picture));
        plateImage->color(ui::Color::white());
    } else {
        plateImage->color(kPanel);
    }
    plateImage->raycastTarget(false);
    MakeLabel(plate, "", 30);
    auto* plateAnimator = plate->AddComponent<ui::Animator>();
    plateAnimator->runtimeAnimatorController(LocationController());
    plate->SetActive(false);
    // The component sits on the root and not on the plate, because the plate is switched off just
    // above and a component on it would be switched off too.
    out.locationName = root->AddComponent<LocationName>();
    out.locationName->LocationButton = views.message->Panel.Get();
    out.locationName->NameTextObject = plate;
    out.locationName->animator = plateAnimator;

    // Dimmed until the story says a hint can be had; in the slot the menu bar leaves for it.
    using Menu = scenario::ScenarioMenu;
    auto* iconImage = MakeRect("HintIcon", safe, Menu::kIconSlotX, Menu::kIconSlotY,
                               Menu::kIconSlotSize, Menu::kIconSlotSize)
                          ->AddComponent<ui::Image>();
    // Goes on the owner's object, not on the icon's: the receiver's NoDeadend command finds the
    // component by looking on its own object.
    out.hintIcon = iconOwner->AddComponent<HintIcon>();
    out.hintIcon->icon = iconImage;
    out.hintIcon->Hide();

    // The answer window sits on the message window's top edge and comes and goes with it.
    auto* popupRoot = MakeStretch("AnswerPopup", root);
    auto* filter = MakeStretch("CanvasPopupFilter", popupRoot);
    filter->AddComponent<ui::Image>()->color({0, 0, 0, 0.5f});
    filter->SetActive(false);
    // Centred on the screen, at every size its animation takes.
    const float popupWidth = ui::Theme::Current().spacing.popupWidth;
    auto* popup = GameObject::Create("Popup", popupRoot);
    ui::anchors::Pin(popup, ui::anchors::kCenter, {0, 0}, {popupWidth, 260});
    // The same pose as the controller's Idle state, zero scale and zero alpha, so the popup is
    // unseen even before the animator has set anything.
    popup->transform()->localScale = {0, 0, 0};
    popup->AddComponent<ui::CanvasGroup>()->alpha(0);
    auto* popupImage = popup->AddComponent<ui::Image>();
    popupImage->color(kPanel);
    // The message window's dark frame, which its white text reads on.
    if (ui::Theme::PictureOf(ui::FrameSlot::MessageWindow))
        ui::Theme::ApplyFrame(*popupImage, ui::FrameSlot::MessageWindow);
    MakeLabel(MakeRect("Message", popup, 20, 30, popupWidth - 40, 110), kPopupMessage, 32);
    // The two buttons lie evenly about the middle, 60 units apart. With a popup 600 wide, yes runs
    // from 130 to 270 and no from 330 to 470; a popup narrower than 340 would not hold them.
    auto* yes = MakeButton("Yes", popup, popupWidth / 2 - 170, 170, 140, 64, kYesCaption, kButton);
    auto* no = MakeButton("No", popup, popupWidth / 2 + 30, 170, 140, 64, kNoCaption, kButton);
    // While open the popup takes all input; Back answers "否".
    auto* modal = filter->AddComponent<ui::Modal>();
    modal->backButton = no;
    // The popup is a sibling of the filter that carries the modal, not its child, so it has to be
    // named as a part of it.
    modal->parts.emplace_back(popup);
    // Sits on the popup's parent, since the controller's tracks reach the panel through the path
    // "Popup".
    auto* animator = popupRoot->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(PopupController());

    // On the message window's top edge, right of the name plate; in a frame laid out as the
    // window is, but not inside it, so the window's own coming and going does not decide it.
    auto* frame = GameObject::Create(kAnswerFrameName, safe);
    auto* frameRect = ui::RectTransform::GetOrAdd(frame);
    // The layout is copied once, at build time: a message window moved or resized later would
    // leave the answer window behind.
    if (const auto* panelRect = views.message->Panel->GetComponent<ui::RectTransform>()) {
        frameRect->anchorMin(panelRect->anchorMin());
        frameRect->anchorMax(panelRect->anchorMax());
        frameRect->pivot(panelRect->pivot());
        frameRect->anchoredPosition(panelRect->anchoredPosition());
        frameRect->sizeDelta(panelRect->sizeDelta());
    }
    auto* window =
        MakeButton("AnswerWindow", frame, 440, -56, 160, 52, kAnswerWindowCaption, kAnswerRed);
    out.redWindow = popupRoot->AddComponent<RedWindow>();
    out.redWindow->MainGame = views.mainGame;
    out.redWindow->Popup = popup;
    out.redWindow->CanvasPopupFilter = filter;
    out.redWindow->animator = animator;
    out.redWindow->MessageWindowButton = window->gameObject();
    OnClick(window, out.redWindow, [](RedWindow& w) { w.TapedAnswerWindow(); });
    auto* gate = root->AddComponent<AnswerWindowGate>();
    gate->answerWindow = out.redWindow;
    gate->Engine = views.mainGame->Engine;
    gate->Title = views.title;
    out.redWindow->DisableAnswerWindow();
    OnClick(yes, out.redWindow, [](RedWindow& w) { w.OnYesButton(); });
    // A confirmed answer with the route armed is right: its card rises above the popup.
    if (auto picture = game::FindPicture(game::kCorrectPicture)) {
        engine::Ref<RedWindow> answer(out.redWindow);
        engine::Ref<GameObject> card(AddCorrectCard(root, std::move(picture)));
        // The label is read at the tap, and this listener is added after the one that calls
        // OnYesButton. If listeners run in the order they were added, clearing the label directly
        // in OnYesButton would keep the card from ever showing.
        yes->onClick.AddListener([answer, card] {
            if (answer && card && !answer->AnswerLabel.empty()) card->SetActive(true);
        });
    }
    OnClick(no, out.redWindow, [](RedWindow& w) { w.OnNoButton(); });
    // The armed route and the chapter's one answer belong to the page: "继续" comes back to it
    // with the moment of the answer still open, or the answer still spent.
    if (views.mainGame->Engine) {
        engine::Ref<RedWindow> armed(out.redWindow);
        views.mainGame->Engine->KeepWithAutoSave(
            [armed] {
                // The label is written only while a route is armed: with a spent answer and
                // nothing armed the state is just "checked": true. The read side takes a missing
                // "answer" as no route.
                nlohmann::json state = {{"checked", DataManager::IsChecked}};
                if (armed && !armed->AnswerLabel.empty()) state["answer"] = armed->AnswerLabel;
                return state;
            },
            [armed](const nlohmann::json& state) {
                const auto checked = state.find("checked");
                // A missing entry or one of another type counts as not answered, so a save without
                // this state still loads.
                DataManager::IsChecked = checked != state.end() && checked->is_boolean() && checked->get<bool>();
                // IsChecked is restored before this return because it lives in DataManager and
                // does not need the window.
                if (!armed) return;
                const auto answer = state.find("answer");
                // A state without an answer also clears a label armed since, so a page saved
                // before the moment of the answer does not come back with a route armed.
                armed->AnswerLabel = answer != state.end() && answer->is_string() ? answer->get<std::string>() : "";
            });
    }
    return out;
}
