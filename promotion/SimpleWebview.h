#pragma once
// The publisher's panel of recommended games, shown over everything at start-up: pictures of
// other games that open their pages when tapped, a close button, and a countdown after which the
// panel closes by itself. The list comes from the publisher's ad server; the switch file
// "norvel_game_ad.json" among the app's asset files can turn the panel off.
//
// The panel object is built from the template "LMWebview/WebviewPanel_portrait" (or
// "_landscape" when the screen is wider than high); SimpleWebview is its root component.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "promotion/GViewButton.h"

class SimpleWebview : public engine::Component {
public:
    using Action = std::function<void()>;
    using Failure = std::function<void(const std::string&)>;

    static constexpr int CurrentVersionCode = 2;
    static constexpr const char* kHolderName = "LMWebviewInformation";
    static constexpr const char* kPanelTemplate = "LMWebview/WebviewPanel";
    static constexpr const char* kLandscapeSuffix = "_landscape";
    static constexpr const char* kPortraitSuffix = "_portrait";
    static constexpr const char* kCreateDialog = "createDialog";
    static constexpr const char* kButtonPrefix = "[WebBtn]";
    static constexpr const char* kSolvaneMethod = "OpenHpLink";
    static constexpr const char* kLinkError = "[SimpleWebview] openHPLink: call method error.";
    static constexpr const char* kUnreachableFormat = "Url is not reachable {0} skip loading";
    static constexpr const char* kOfflineFormat = "No network reachability, skip loading {0}";
    static constexpr const char* kNoItems = "no items in the answer";
    // A panel shows at most this many recommendations; a longer list is cut with a warning.
    static constexpr std::size_t kMaxItems = 20;
    static constexpr int kSortingOrder = 30000;  // above the game and its fader, below the ad pages
    static constexpr int kCountdownFrom = 5;

    struct Captions {
        const char* title;
        const char* close;
    };
    static Captions CaptionsFor(engine::SystemLanguage language);

    // Lower-cased address begins with one of the schemes a tap may open.
    static bool IsOpenableLink(const std::string& url);

    // Shows the panel for the recommendation list of `packageName` on `channelName`. `onClose`
    // runs when the panel goes away, or at once when the switch file turns the panel off.
    static void ShowWebviewInformation(const std::string& packageName,
                                       const std::string& channelName,
                                       engine::RuntimePlatform platform, Action onClose);
    // The panel's request address; `p` is "ios" for the iPhone platform, "android" otherwise.
    static std::string RequestUrl(const std::string& packageName, const std::string& channelName,
                                  engine::RuntimePlatform platform);
    // Opens `url` outside the game through the maker's link opener.
    static void openHPLink(const std::string& url);
    // Registers the two panel templates unless templates of those names exist already.
    static void RegisterPanelTemplates();

    // Set up with the panel object.
    engine::Ref<ui::Text> TitleText;
    engine::Ref<ui::Text> CloseButtonText;
    engine::Ref<ui::Button> CloseButton;
    engine::Ref<ui::Text> ContentText;
    engine::Ref<engine::GameObject> WebViewPanel;
    engine::Ref<engine::GameObject> WebviewCanvas;
    engine::Ref<GViewButton> ItemSample;
    engine::Ref<engine::Transform> ItemContents;
    engine::Ref<ui::Text> CountDownText;

    std::string Url;
    bool isClickable = false;
    bool isClicked = false;
    Action onCloseEvent;
    std::vector<engine::Ref<GViewButton>> viewButtons;

    void Awake() override;

    void SetOnCloseListener(Action closeEvent) { onCloseEvent = std::move(closeEvent); }
    void ShowWebview(const std::string& pUrl, bool isLandScape);
    void TryReachUrl(const std::string& url, Action onSuccess, Failure onFail);
    // Closes once, and only while the panel is closable.
    void Close();

private:
    engine::Routine ShowRoutine();
    // Takes presses (and is modal) only while shown.
    void SetShown(bool shown);
    void SetCanvasAlpha(float alpha);
    void FailLoading(const std::string& url);
};
