/*
 * Builds, fills and closes the panel of recommended games. ShowWebviewInformation checks the
 * switch file, instantiates a template that BuildPanel makes in code, stores the close listener
 * and calls ShowWebview. That asks for the list through TryReachUrl, which parses the answer and
 * creates a hidden button per item; on success the panel is revealed, and ShowRoutine unlocks taps
 * and counts down to Close. A failed load ends in Close as well. isClickable and isClicked gate
 * Close, while the objects under WebviewCanvas share its alpha, press blocking and animation.
 */
#include "promotion/SimpleWebview.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <memory>

#include "framework/LMCoreUtils.h"
#include "platform/android/AndroidJavaClass.h"
#include "platform/android/JavaException.h"
#include "platform/android/MakerClasses.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "promotion/NorvelGameAdConf.h"
#include "promotion/feed/NorvelAdAdc.h"
#include "promotion/feed/NorvelAdMsgParser.h"

namespace {

// Must stay in lower case, because IsOpenableLink lowers the address before it compares.
constexpr std::array<const char*, 6> kSchemes = {"http://",      "https://", "market://",
                                                 "itms-apps://", "itms://",  "weixin://"};

// The format has to contain {0}: with std::string::npos as the position, replace would throw.
std::string WithAddress(const char* format, const std::string& url) {
    std::string line = format;
    line.replace(line.find("{0}"), 3, url);
    return line;
}

// --- the panel templates --------------------------------------------------------------------
// Laid out in the pictures' own units (BaseWidth wide) inside a window that is scaled down to
// the design area, so an 800-wide picture fills the window's width on any canvas.

const ui::Color kWindowColor(0.11f, 0.10f, 0.13f, 1);
const ui::Color kInk(0.96f, 0.93f, 0.86f, 1);
const ui::Color kAccent(0.55f, 0.18f, 0.16f, 1);

// 800 for the picture plus the list's inset of 40 on either side makes 880.
constexpr float kWindowWidth = GViewButton::BaseWidth + 80;
constexpr float kAppearSeconds = 0.25f;

ui::Text* AddText(engine::GameObject* parent, const char* name, int size, ui::TextAnchor anchor) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* text = go->AddComponent<ui::Text>();
    text->fontSize(size);
    text->color(kInk);
    text->alignment(anchor);
    // Labels lie over buttons and the list, so they must let presses through to them.
    text->raycastTarget(false);
    return text;
}

// Hidden holds the alpha at 0 until kCreateDialog is set; Appear then fades the canvas in and
// grows the window from nine tenths of its size. With a scale of 0.5 the second track runs from
// 0.45 to 0.5.
std::shared_ptr<ui::AnimatorController> AppearController(float scale) {
    auto controller = std::make_shared<ui::AnimatorController>();
    controller->AddParameter(SimpleWebview::kCreateDialog, ui::AnimatorParameterType::Bool);
    auto& layer = controller->AddLayer("Base Layer");
    auto& hidden = layer.AddState("Hidden", 1.0f, true);
    hidden.tracks.push_back({"", ui::TrackProperty::Alpha, {ui::Keyframe::Alpha(0, 0)}});
    auto& appear = layer.AddState("Appear", kAppearSeconds);
    appear.tracks.push_back({"",
                             ui::TrackProperty::Alpha,
                             {ui::Keyframe::Alpha(0, 0), ui::Keyframe::Alpha(kAppearSeconds, 1)}});
    // The path must match the name BuildPanel gives the window. The keys replace the window's own
    // scale, so they have to include the template's factor.
    appear.tracks.push_back(
        {"WebViewPanel",
         ui::TrackProperty::Scale,
         {ui::Keyframe::Scale(0, scale * 0.9f), ui::Keyframe::Scale(kAppearSeconds, scale)}});
    // Without an exit time the change waits for the condition alone, however long the list takes
    // to come.
    hidden.transitions.push_back(
        {.destination = "Appear",
         .hasExitTime = false,
         .exitTime = 1,
         .conditions = {{SimpleWebview::kCreateDialog, ui::ConditionMode::If, 0}},
         .canTransitionToSelf = false});
    return controller;
}

// Makes one template. The two differ only in name, scale and window height: portrait draws the 880
// by 1480 window at about 598 by 1006, landscape draws 880 by 1400 at 440 by 700.
engine::GameObject* BuildPanel(engine::Transform* parent, bool landscape) {
    // Landscape screens letterbox the portrait design area, so the window is kept shorter there.
    const float scale = landscape ? 0.5f : 0.68f;
    const float windowHeight = landscape ? 1400 : 1480;

    auto* root = engine::GameObject::Create(
        landscape ? "WebviewPanel_landscape" : "WebviewPanel_portrait", parent);
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(SimpleWebview::kSortingOrder);

    auto* canvas = engine::GameObject::Create("WebviewCanvas", root);
    ui::RectTransform::GetOrAdd(canvas)->SetStretch();
    // One group over both the dimming and the window, so a single alpha and a single press switch
    // act on the whole panel.
    canvas->AddComponent<ui::CanvasGroup>();
    canvas->AddComponent<ui::Animator>()->runtimeAnimatorController(AppearController(scale));

    // Dims the game, fading in with the window, and keeps presses from reaching the game.
    auto* dim = engine::GameObject::Create("Dim", canvas);
    ui::RectTransform::GetOrAdd(dim)->SetStretch();
    dim->AddComponent<ui::Image>()->color(ui::Color(0, 0, 0, 0.6f));

    auto* window = engine::GameObject::Create("WebViewPanel", canvas);
    auto* windowRect = ui::RectTransform::GetOrAdd(window);
    windowRect->sizeDelta({kWindowWidth, windowHeight});
    windowRect->localScale({scale, scale, 1});
    window->AddComponent<ui::Image>()->color(kWindowColor);

    ui::Text* title = AddText(window, "TitleText", 64, ui::TextAnchor::MiddleCenter);
    // Leaves the title a strip 160 high whatever the window's height: of 1480 units, 20 and 1300
    // are inset.
    ui::RectTransform::GetOrAdd(title->gameObject())->SetStretch(20, 20, 20, windowHeight - 180);

    auto* view = engine::GameObject::Create("ScrollView", window);
    auto* viewRect = ui::RectTransform::GetOrAdd(view);
    viewRect->SetStretch(40, 200, 40, 180);
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->horizontal(false);
    // Catches presses between the pictures, so a drag there scrolls too.
    view->AddComponent<ui::Image>()->color(ui::Color(0, 0, 0, 0.25f));

    auto* contents = engine::GameObject::Create("ItemContents", view);
    auto* contentRect = ui::RectTransform::GetOrAdd(contents);
    contentRect->anchorMin({0, 0});
    contentRect->anchorMax({1, 0});
    contentRect->pivot({0, 0});
    contentRect->sizeDelta({0, 0});
    // The group only places the pictures. It neither sets nor stretches their size, so each keeps
    // the height SetWebData worked out for it.
    auto* group = contents->AddComponent<ui::VerticalLayoutGroup>();
    group->spacing(24);
    group->childAlignment(ui::TextAnchor::UpperCenter);
    group->childControlWidth(false);
    group->childControlHeight(false);
    group->childForceExpandWidth(false);
    group->childForceExpandHeight(false);
    // The height follows the group's preferred size, which gives the scroll view its range as the
    // list grows.
    contents->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    scroll->content(contentRect);

    // Covers the same rectangle as the scroll view, so text put here would lie over the pictures.
    ui::Text* content = AddText(window, "ContentText", 40, ui::TextAnchor::MiddleCenter);
    ui::RectTransform::GetOrAdd(content->gameObject())->SetStretch(40, 200, 40, 180);

    ui::Text* countdown = AddText(window, "CountDownText", 56, ui::TextAnchor::MiddleCenter);
    auto* countRect = ui::RectTransform::GetOrAdd(countdown->gameObject());
    countRect->anchorMin({0, 1});
    countRect->anchorMax({0, 1});
    countRect->pivot({0, 1});
    countRect->sizeDelta({160, 140});
    countRect->anchoredPosition({40, -20});

    auto* close = engine::GameObject::Create("CloseButton", window);
    auto* closeRect = ui::RectTransform::GetOrAdd(close);
    closeRect->anchorMin({1, 1});
    closeRect->anchorMax({1, 1});
    closeRect->pivot({1, 1});
    closeRect->sizeDelta({300, 120});
    closeRect->anchoredPosition({-40, -30});
    auto* closeImage = close->AddComponent<ui::Image>();
    closeImage->color(kAccent);
    auto* closeButton = close->AddComponent<ui::Button>();
    closeButton->targetGraphic = closeImage;
    // Modal once it shows (see SetShown): Back closes it as its button does.
    auto* modal = canvas->AddComponent<ui::Modal>();
    modal->backButton = closeButton;
    modal->enabled(false);
    ui::Text* closeText = AddText(close, "Caption", 48, ui::TextAnchor::MiddleCenter);
    ui::RectTransform::GetOrAdd(closeText->gameObject())->SetStretch();

    // The template of a picture button; copies of it go into the list.
    GViewButton* sample = GViewButton::Create("ItemSample", window->transform());
    sample->gameObject()->SetActive(false);

    auto* panel = root->AddComponent<SimpleWebview>();
    panel->TitleText = title;
    panel->CloseButtonText = closeText;
    panel->CloseButton = closeButton;
    panel->ContentText = content;
    panel->WebViewPanel = window;
    panel->WebviewCanvas = canvas;
    panel->ItemSample = sample;
    panel->ItemContents = contents->transform();
    panel->CountDownText = countdown;
    return root;
}

}  // namespace

// Chinese without a stated script gets the simplified captions, and a language not listed gets the
// English ones.
SimpleWebview::Captions SimpleWebview::CaptionsFor(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::Chinese:
            return {"游戏推荐", "关闭"};
        case engine::SystemLanguage::ChineseTraditional:
            return {"遊戲推荐", "關閉"};
        case engine::SystemLanguage::Japanese:
            return {"おすすめ人気ゲーム", "閉じる"};
        default:
            return {"Recommended\nGames", "Close"};
    }
}

bool SimpleWebview::IsOpenableLink(const std::string& url) {
    std::string lower = url;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kSchemes.begin(), kSchemes.end(),
                       [&](const char* scheme) { return lower.starts_with(scheme); });
}

std::string SimpleWebview::RequestUrl(const std::string& packageName,
                                      const std::string& channelName,
                                      engine::RuntimePlatform platform) {
    // The feed's own address builder encodes the values; only its platform value may differ
    // from the one asked for here.
    std::string url = NorvelAdAdc::RecommendUrl(packageName, channelName);
    // Everything but an iPhone, the editor and the desktop included, asks for the Android list.
    const std::string wanted =
        platform == engine::RuntimePlatform::IPhonePlayer ? "ios" : "android";
    const std::string given = "p=" + NorvelAdAdc::Platform();
    // If the builder wrote "p=android" and iOS is wanted, that piece becomes "p=ios"; if they
    // agree, the address stays as it was.
    if (auto at = url.find(given); at != std::string::npos)
        url.replace(at, given.size(), "p=" + wanted);
    return url;
}

// Runs before each panel is made. The Exists tests leave a template alone that is already
// registered under the same name.
void SimpleWebview::RegisterPanelTemplates() {
    const std::string portrait = std::string(kPanelTemplate) + kPortraitSuffix;
    const std::string landscape = std::string(kPanelTemplate) + kLandscapeSuffix;
    if (!engine::Prefabs::Exists(portrait)) {
        engine::Prefabs::Register(
            portrait, [](engine::Transform* parent) { return BuildPanel(parent, false); });
    }
    if (!engine::Prefabs::Exists(landscape)) {
        engine::Prefabs::Register(
            landscape, [](engine::Transform* parent) { return BuildPanel(parent, true); });
    }
}

// The ways out that show no panel still call onClose, so a caller that waits for it can go on.
void SimpleWebview::ShowWebviewInformation(const std::string& packageName,
                                           const std::string& channelName,
                                           engine::RuntimePlatform platform, Action onClose) {
    const auto conf = NorvelGameAdConf::Read(
        com::quennel::lumora::LMCoreUtils::ReadTextFileFromAssets(NorvelGameAdConf::kFileName));
    if (!conf.IsShowable) {
        if (onClose) onClose();
        return;
    }
    const std::string url = RequestUrl(packageName, channelName, platform);

    auto* holder = engine::GameObject::Create(kHolderName);
    holder->transform()->localPosition = {0, 0, 0};
    // Keeps the panel alive across a scene change while its request or countdown is running.
    engine::Object::DontDestroyOnLoad(holder);

    RegisterPanelTemplates();
    // A square screen counts as portrait.
    const bool landscape = ui::Screen::width() > ui::Screen::height();
    auto* go = engine::Prefabs::Instantiate(
        std::string(kPanelTemplate) + (landscape ? kLandscapeSuffix : kPortraitSuffix),
        holder->transform());
    auto* panel = go ? go->GetComponent<SimpleWebview>() : nullptr;
    if (!panel) {
        engine::Debug::LogError("[SimpleWebview] the panel template has no SimpleWebview");
        if (onClose) onClose();
        return;
    }
    // The listener has to be in place before ShowWebview, since without a network that call
    // already closes the panel, and Close is what runs the listener.
    panel->SetOnCloseListener(std::move(onClose));
    panel->ShowWebview(url, landscape);
}

// Does not test the scheme itself; OnPointerClick asks IsOpenableLink first. Outside the editor a
// static Java method opens the page, and a Java exception ends in the log instead of reaching the
// tap handler.
void SimpleWebview::openHPLink(const std::string& url) {
    if (engine::Application::isEditor()) {
        engine::Application::OpenURL(url);
        return;
    }
    try {
        android::AndroidJavaClass solvane(android::kSolvaneClass);
        solvane.CallStatic(kSolvaneMethod, url);
    } catch (const android::JavaException& e) {
        engine::Debug::Log(kLinkError);
        engine::Debug::LogError(e.what());
    }
}

void SimpleWebview::Awake() {
    if (CloseButton) {
        // The listener holds a Ref and not a bare this, so a press handled after the panel is gone
        // does nothing.
        engine::Ref<SimpleWebview> self(this);
        CloseButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    // Both are undone only when the list has come: SetShown(true) in ShowWebview and the Appear
    // state's fade.
    SetCanvasAlpha(0);
    SetShown(false);
    const Captions captions = CaptionsFor(engine::Application::systemLanguage());
    if (TitleText) TitleText->text(captions.title);
    if (CloseButtonText) CloseButtonText->text(captions.close);
}

void SimpleWebview::SetShown(bool shown) {
    // Until its list has come the panel is invisible and must not keep presses from the title.
    if (!WebviewCanvas) return;
    if (auto* group = WebviewCanvas->GetComponent<ui::CanvasGroup>()) group->blocksRaycasts(shown);
    // Switched together with the press blocking, so that Back is not caught by a panel nobody can
    // see yet.
    if (auto* modal = WebviewCanvas->GetComponent<ui::Modal>()) modal->enabled(shown);
}

void SimpleWebview::SetCanvasAlpha(float alpha) {
    if (!WebviewCanvas) return;
    if (auto* group = WebviewCanvas->GetComponent<ui::CanvasGroup>()) group->alpha(alpha);
}

void SimpleWebview::ShowWebview(const std::string& pUrl, bool /*isLandScape*/) {
    // The references go together with the objects; otherwise ShowRoutine would go through buttons
    // of an earlier list.
    viewButtons.clear();
    if (ItemContents) {
        for (engine::Transform* child : ItemContents->children())
            engine::Object::Destroy(child->gameObject());
    }
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        engine::Debug::LogError(WithAddress(kOfflineFormat, pUrl));
        // Close returns at once while this is false, so it has to be raised before closing without
        // a list.
        isClickable = true;
        Close();
        return;
    }
    engine::Ref<SimpleWebview> self(this);
    TryReachUrl(
        pUrl,
        [self, pUrl] {
            if (!self) return;
            // Keeps Close locked until ShowRoutine has waited its first 0.2 seconds.
            self->isClickable = false;
            self->Url = pUrl;
            self->SetCanvasAlpha(0);
            self->SetShown(true);
            if (self->WebviewCanvas) {
                if (auto* animator = self->WebviewCanvas->GetComponent<ui::Animator>()) {
                    animator->SetBool(kCreateDialog, true);
                }
            }
            if (self->ContentText) self->ContentText->text("");
            self->StartCoroutine(self->ShowRoutine());
        },
        [self, pUrl](const std::string&) {
            if (self) self->FailLoading(pUrl);
        });
}

// Fetches the list and turns it into buttons. An empty list counts as a failure, as there would be
// nothing to show, and if the panel is gone when the answer comes neither callback runs.
void SimpleWebview::TryReachUrl(const std::string& url, Action onSuccess, Failure onFail) {
    engine::Ref<SimpleWebview> self(this);
    NorvelAdAdc::HTTPReqJson(
        url,
        [self, onSuccess, onFail](const std::string& text) {
            if (!self) return;  // gone before the answer came
            try {
                const WebAdInfo info = NorvelAdMsgParser::ParseJson(text);
                if (info.Items.empty()) {
                    if (onFail) onFail(kNoItems);
                    return;
                }
                if (info.Items.size() > kMaxItems) {
                    engine::Debug::LogWarning("[SimpleWebview] the list has " + std::to_string(info.Items.size()) +
                                              " items; showing the first " + std::to_string(kMaxItems));
                }
                // One budget for the whole list, so the limit holds for the pictures together and
                // not for each. It is shared because the fetches may outlast this handler.
                auto budget = std::make_shared<NorvelAdAdc::PixelBudget>(NorvelAdAdc::kMaxPanelPixels);
                const std::size_t shown = std::min(info.Items.size(), kMaxItems);
                for (std::size_t i = 0; i < shown; ++i) {
                    const AdItem& item = info.Items[i];
                    GViewButton* button = GViewButton::CopyOf(
                        *self->ItemSample, kButtonPrefix + item.Link, self->ItemContents.Get());
                    // Must come before the fetch: the arriving picture activates the button, and
                    // hiding it afterwards could undo that.
                    button->gameObject()->SetActive(false);
                    button->HttpFetch(item, budget);
                    // ShowRoutine unlocks taps through this list; a button left out of it would
                    // stay locked.
                    self->viewButtons.emplace_back(button);
                }
            } catch (const std::exception& e) {
                engine::Debug::LogError(e.what());
                if (onFail) onFail(e.what());
                return;
            }
            // Outside the try, so an exception thrown while the panel is being revealed is not
            // reported as a failed load.
            if (onSuccess) onSuccess();
        },
        onFail);
}

void SimpleWebview::FailLoading(const std::string& url) {
    // Without a server there is nothing to reach; the feed said so when it started.
    if (!NorvelAdAdc::Server().empty())
        engine::Debug::LogError(WithAddress(kUnreachableFormat, url));
    // Lets Close through, so the caller's listener runs after a failed load too.
    isClickable = true;
    Close();
}

// Unlocks the panel, counts down and closes it. Zero is shown for a full second as well: a start
// of 5 would show six numbers and close after about 6.2 seconds.
engine::Routine SimpleWebview::ShowRoutine() {
    // Until this wait is over neither the close button nor a picture reacts, so a press aimed at
    // the game just as the panel appears has no effect.
    co_await engine::Seconds(0.2f);
    isClickable = true;
    for (auto& button : viewButtons) {
        // A Ref can be empty here if its button was destroyed during the wait.
        if (button) button->IsClickable = true;
    }
    for (int left = kCountdownFrom; left >= 0; --left) {
        if (CountDownText) CountDownText->text(std::to_string(left));
        co_await engine::Seconds(1.0f);
    }
    if (CountDownText) CountDownText->text("0");
    if (isClickable) Close();
}

// The single way out for the button, the countdown and a failed load. It does its work once, since
// isClicked is never lowered here.
void SimpleWebview::Close() {
    if (!isClickable || isClicked) return;
    // Raised before the listener runs, so a listener that calls Close again returns at the first
    // line.
    isClicked = true;
    if (onCloseEvent) onCloseEvent();
    isClickable = false;
    engine::Object::Destroy(gameObject());
}
