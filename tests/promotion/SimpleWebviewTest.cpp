/*
 * Tests the ad panel and its picture buttons against a loopback server that answers with the list
 * and one picture, while a fake Java bridge supplies the switch text and records the links opened.
 * Show() opens the panel and counts its close action in closed; Settle() then finishes transfers
 * and runs frames so that their results reach the panel. The handlers read conf and list at the
 * time of each call, so a test changes them before Show(). GViewButtonTest reuses this set-up for
 * a button without a panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "PictureBytes.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"
#include "promotion/SimpleWebview.h"
#include "promotion/feed/NorvelAdAdc.h"

namespace {

using android::JavaArgs;
using android::JavaValue;
using engine::Application;

// One picture is served and the other answers 404, so a single list covers both a button that
// appears and one that stays hidden.
constexpr const char* kGoodList =
    R"({"Items":[{"Link":"https://games.example/one","Image":"/wide.png"},)"
    R"({"Link":"market://details?id=two","Image":"/missing.png"}],"Layout":"layout_normal"})";

class SimpleWebviewTest : public testing::Test {
protected:
    void SetUp() override {
        bridge->OnStatic(android::kLMCoreUtilsClass, "readTextFileFromAssets",
                         [this](const JavaArgs& args) {
                             // Fails the test if any asset other than the switch file is read
                             // through this call.
                             EXPECT_EQ(std::get<std::string>(args.at(1)), "norvel_game_ad.json");
                             return JavaValue(conf);
                         });
        bridge->OnStatic(android::kSolvaneClass, "OpenHpLink", [this](const JavaArgs& args) {
            opened.push_back(std::get<std::string>(args.at(0)));
            return JavaValue();
        });
        auto& s = server.server();
        s.Get("/ads/", [this](const httplib::Request& req, httplib::Response& r) {
            query = req.params;
            // Picture addresses are made absolute here, once the port is known.
            std::string body = list;
            // Puts the server's origin between a quote and the slash after it, so "/wide.png"
            // becomes "<origin>/wide.png". After a replacement the quote at this position is
            // followed by the origin, so the search moves on. Links are left alone because a
            // scheme, not a slash, follows their quote.
            for (std::string::size_type at = 0; (at = body.find("\"/", at)) != std::string::npos;)
                body.replace(at, 1, "\"" + server.Origin());
            r.set_content(body, "application/json");
        });
        s.Get("/wide.png", [](const httplib::Request&, httplib::Response& r) {
            // Four bytes for each of 1000 by 500 pixels. The 2:1 shape is what the size check on
            // the shown button relies on.
            std::vector<std::uint8_t> rgba(1000 * 500 * 4, 200);
            r.set_content(promotiontest::EncodePng(1000, 500, rgba), "image/png");
        });
        s.Get("/missing.png",
              [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server.Start();
        std::string error;
        ASSERT_TRUE(NorvelAdAdc::SetServer(server.Origin(), error)) << error;
        Application::internetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // Fixed because a test finds the close button by its Chinese caption.
        Application::systemLanguage(engine::SystemLanguage::ChineseSimplified);
        // Higher than wide, so tests that do not change it get the portrait panel.
        ui::Screen::SetResolution(640, 1136);
    }
    // These settings are static and would otherwise carry over into the next test.
    void TearDown() override {
        server.Stop();
        std::string error;
        NorvelAdAdc::SetServer("", error);
        Application::internetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Application::systemLanguage(engine::SystemLanguage::ChineseSimplified);
        Application::platform(engine::RuntimePlatform::LinuxPlayer);
    }

    void Show() {
        SimpleWebview::ShowWebviewInformation("com.norveldev.velmira", "norvel8",
                                              Application::platform(), [this] { ++closed; });
    }
    // Lets the transfers asked for so far finish and runs their completions, as frames would.
    void Settle() {
        // One round is not enough: the completion of the list request starts the picture fetches,
        // which then need a wait and a frame of their own.
        for (int i = 0; i < 3; ++i) {
            NorvelAdAdc::WaitIdle();
            runtime.Step();
        }
    }
    // Null once the panel is gone, which is how the tests see that it was really destroyed and not
    // just hidden.
    static SimpleWebview* Panel() { return engine::FindObjectOfType<SimpleWebview>(); }

    std::shared_ptr<android::FakeJavaBridge> bridge = std::make_shared<android::FakeJavaBridge>();
    android::ScopedJavaBridge installed{bridge};
    // Declared after the installed bridge and so destroyed before it, which leaves Java calls made
    // during shutdown something to answer them.
    engine::Runtime runtime;
    promotiontest::LoopbackServer server;
    std::string conf = R"({"IsShowable": true})";
    std::string list = kGoodList;
    httplib::Params query;
    std::vector<std::string> opened;
    int closed = 0;
};

TEST_F(SimpleWebviewTest, SwitchedOffClosesAtOnceWithoutAnyPanelObject) {
    conf = R"({"IsShowable": false})";
    Show();
    // No frame has run yet, so the close action must have been called inside Show() itself.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(engine::GameObject::Find(SimpleWebview::kHolderName), nullptr);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(SimpleWebviewTest, AMissingOrBrokenSwitchFileKeepsThePanelOn) {
    // An empty text, broken syntax, a switch of the wrong type and a null document all count as no
    // answer; only a real false, as in the test above, turns the panel off.
    for (const char* text : {"", "not json", R"({"IsShowable": "no"})", "null"}) {
        SCOPED_TRACE(text);
        conf = text;
        closed = 0;
        engine::LogCapture log;
        Show();
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(closed, 0);
        Settle();
        ASSERT_NE(Panel(), nullptr);
        // Set by hand to skip the opening delay, during which Close() does nothing. The frame
        // after closing removes the panel, so the next pass finds its own.
        Panel()->isClickable = true;
        Panel()->Close();
        runtime.Step();
    }
}

TEST_F(SimpleWebviewTest, CaptionsFollowTheSystemLanguage) {
    struct Case {
        engine::SystemLanguage language;
        const char* title;
        const char* close;
    };
    const Case cases[] = {
        {engine::SystemLanguage::ChineseSimplified, "游戏推荐", "关闭"},
        {engine::SystemLanguage::Chinese, "游戏推荐", "关闭"},
        {engine::SystemLanguage::ChineseTraditional, "遊戲推荐", "關閉"},
        {engine::SystemLanguage::Japanese, "おすすめ人気ゲーム", "閉じる"},
        {engine::SystemLanguage::English, "Recommended\nGames", "Close"},
        {engine::SystemLanguage::Unknown, "Recommended\nGames", "Close"},  // German, say
    };
    // This test builds the panel from its template without going through Show(), so it has to
    // register the templates itself.
    SimpleWebview::RegisterPanelTemplates();
    for (const Case& c : cases) {
        Application::systemLanguage(c.language);
        auto* go = engine::Prefabs::Instantiate("LMWebview/WebviewPanel_portrait");
        auto* panel = go->GetComponent<SimpleWebview>();
        EXPECT_EQ(panel->TitleText->text(), c.title);
        EXPECT_EQ(panel->CloseButtonText->text(), c.close);
        // A fresh panel is fully transparent; it becomes visible only later, when there is
        // something to show.
        EXPECT_EQ(panel->WebviewCanvas->GetComponent<ui::CanvasGroup>()->alpha(), 0.0f);
        engine::Object::Destroy(go);
        runtime.Step();
    }
}

TEST_F(SimpleWebviewTest, RequestAddressNamesPlatformPackageVersionAndChannel) {
    Show();
    Settle();
    EXPECT_EQ(query.find("p")->second, "android");
    EXPECT_EQ(query.find("b")->second, "com.norveldev.velmira");
    EXPECT_EQ(query.find("v")->second, "2");
    EXPECT_EQ(query.find("c")->second, "norvel8");
    EXPECT_EQ(query.find("f")->second, "json");

    // The channel holds & and =, which must arrive escaped as %26 and %3D; left as they are, x
    // would become a parameter of its own.
    const std::string ios =
        SimpleWebview::RequestUrl("a.b", "ch&x=1", engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(ios, server.Origin() + "/ads/?p=ios&b=a.b&f=json&v=2&c=ch%26x%3D1");
}

TEST_F(SimpleWebviewTest, ListShowsItsPicturesThenCountsDownAndClosesItself) {
    Show();
    auto* holder = engine::GameObject::Find(SimpleWebview::kHolderName);
    ASSERT_NE(holder, nullptr);
    Settle();
    SimpleWebview* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Url, SimpleWebview::RequestUrl("com.norveldev.velmira", "norvel8",
                                                    Application::platform()));
    ASSERT_EQ(panel->viewButtons.size(), 2u);

    GViewButton* shown = panel->viewButtons[0].Get();
    GViewButton* hidden = panel->viewButtons[1].Get();
    // The object's name carries the link, so this also checks that the buttons keep the order of
    // the list.
    EXPECT_EQ(shown->name(), "[WebBtn]https://games.example/one");
    EXPECT_EQ(hidden->name(), "[WebBtn]market://details?id=two");
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_FALSE(hidden->gameObject()->activeSelf());  // its picture could not be fetched
    EXPECT_EQ(shown->pUrl, "https://games.example/one");
    // The 1000 by 500 picture is scaled by 0.8 both ways, which keeps its shape.
    auto size = shown->GetComponent<ui::RectTransform>()->sizeDelta();
    EXPECT_EQ(size.x, 800);
    EXPECT_EQ(size.y, 400);
    EXPECT_TRUE(panel->WebviewCanvas->GetComponent<ui::Animator>()->GetBool("createDialog"));

    // Not closable, nor its pictures tappable, during the first 0.2 s.
    EXPECT_FALSE(panel->isClickable);
    EXPECT_FALSE(shown->IsClickable);
    // Called too early on purpose: it must neither run the close action nor remember the request
    // for later.
    panel->Close();
    EXPECT_EQ(closed, 0);
    runtime.RunSeconds(0.2);
    EXPECT_TRUE(panel->isClickable);
    EXPECT_TRUE(shown->IsClickable);
    EXPECT_EQ(panel->CountDownText->text(), "5");
    // About three seconds of the countdown pass, taking it from 5 to 2 with the panel still open.
    runtime.RunSeconds(3.05);
    EXPECT_EQ(panel->CountDownText->text(), "2");
    EXPECT_EQ(closed, 0);

    // Together 0.2 + 3.05 + 3.1 = 6.35 s, which is past the end of the five-second countdown.
    runtime.RunSeconds(3.1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(engine::GameObject::Find(SimpleWebview::kHolderName),
              holder);  // the empty holder stays
}

TEST_F(SimpleWebviewTest, ALongListIsCutAndClosingThePanelStopsItsFetches) {
    list = R"({"Items":[)";
    for (int i = 0; i < 60; ++i) {
        list += std::string(i ? "," : "") + R"({"Link":"https://games.example/)" + std::to_string(i) +
                R"(","Image":"/wide.png"})";
    }
    list += R"(],"Layout":"layout_normal"})";
    engine::LogCapture log;
    Show();
    // The list comes (its answer is the only transfer so far); its pictures are then on the way.
    for (int i = 0; i < 3 && (!Panel() || Panel()->viewButtons.empty()); ++i) {
        NorvelAdAdc::WaitIdle();
        runtime.Step();
    }
    SimpleWebview* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->viewButtons.size(), SimpleWebview::kMaxItems);
    EXPECT_TRUE(log.Contains("the list has 60 items; showing the first 20"));
    // Closed before the pictures came: none of them is fetched further or shown.
    engine::Object::Destroy(panel->gameObject());
    runtime.Step();
    // Gives late picture answers the chance to arrive after the panel is destroyed; they must not
    // touch it or activate a button.
    Settle();
    for (auto* button : engine::FindObjectsOfType<GViewButton>()) EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(SimpleWebviewTest, AScreenWiderThanHighGetsTheLandscapePanel) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        // 1136 by 640 in the first pass and the same numbers swapped in the second, so only the
        // orientation differs.
        ui::Screen::SetResolution(wide ? 1136 : 640, wide ? 640 : 1136);
        Show();
        auto* panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->name(), wide ? "WebviewPanel_landscape" : "WebviewPanel_portrait");
        EXPECT_EQ(panel->transform()->parent()->gameObject()->name(), SimpleWebview::kHolderName);
        panel->isClickable = true;
        panel->Close();
        runtime.Step();
    }
}

TEST_F(SimpleWebviewTest, CloseButtonDuringTheCountdownClosesOnce) {
    Show();
    Settle();
    // Late enough for the button to be accepted and early enough for the countdown to be still
    // running.
    runtime.RunSeconds(1.5);
    ASSERT_TRUE(ui::WidgetQuery::ClickControl("关闭"));
    runtime.Step();
    EXPECT_EQ(closed, 1);
    runtime.Step();
    EXPECT_EQ(Panel(), nullptr);
    // Runs well past the point where the countdown would have ended, to show that it died with the
    // panel and does not close a second time.
    runtime.RunSeconds(7);
    EXPECT_EQ(closed, 1);
}

TEST_F(SimpleWebviewTest, AClosingStartedFromTheCloseActionItselfDoesNotCloseAgain) {
    Show();
    Settle();
    runtime.RunSeconds(1.5);
    SimpleWebview* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // A listener that reacts to the close by closing (a second button wired to the same
    // action, say): bounded here so an unguarded close shows as a count, not a stack overflow.
    panel->SetOnCloseListener([this, panel] {
        if (++closed < 3) panel->Close();
    });
    panel->Close();
    EXPECT_EQ(closed, 1);
    runtime.Step();
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(SimpleWebviewTest, LoadingFailuresCloseThePanelAndSayWhy) {
    struct Case {
        const char* name;
        std::string body;
        bool online;
        const char* log;
    };
    // Worked out beforehand because it does not depend on the answer, and each failure has to name
    // it.
    const std::string url =
        SimpleWebview::RequestUrl("com.norveldev.velmira", "norvel8", Application::platform());
    const Case cases[] = {
        {"empty list", R"({"Items":[]})", true, "Url is not reachable "},
        {"not json", "<html>502</html>", true, "Url is not reachable "},
        {"items of the wrong type", R"({"Items":"x"})", true, "Url is not reachable "},
        {"offline", kGoodList, false, "skip loading"},
    };
    // Each pass must leave no panel behind and sets the network state itself, since the offline
    // case changes it for whatever follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list = c.body;
        closed = 0;
        Application::internetReachability(
            c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::NetworkReachability::NotReachable);
        engine::LogCapture log;
        Show();
        Settle();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Panel(), nullptr);
        bool named = false;
        for (const auto& line : log.Texts(engine::LogLevel::Error))
            named = named ||
                    (line.find(c.log) != std::string::npos && line.find(url) != std::string::npos);
        EXPECT_TRUE(named);
    }
    // The exact wording of the unreachable case.
    list = "[]";
    Application::internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::LogCapture log;
    Show();
    Settle();
    EXPECT_TRUE(log.Contains("Url is not reachable " + url + " skip loading"));
}

// Picture buttons on their own, pressed through the real pointer dispatch.
class GViewButtonTest : public SimpleWebviewTest {
protected:
    // The base set-up comes first because it installs the link recorder. No panel exists to enable
    // the button, so that is done here, and a frame passes before the first tap.
    void SetUp() override {
        SimpleWebviewTest::SetUp();
        auto* canvas = engine::GameObject::Create("Canvas");
        ui::RectTransform::GetOrAdd(canvas);
        canvas->AddComponent<ui::Canvas>();
        button = GViewButton::Create("Picture", canvas->transform());
        button->IsClickable = true;
        runtime.Step();
    }
    // Taps the middle of the rectangle where the layout really put the button, so hit testing
    // takes part instead of the handler being called directly.
    void Tap() {
        auto rect = ui::RectTransform::PlacementOf(*button->gameObject()).world();
        ui::WidgetQuery::ClickAt({rect.x + rect.width / 2, rect.y + rect.height / 2});
        runtime.Step();
    }
    GViewButton* button = nullptr;
};

TEST_F(GViewButtonTest, OnlyTheKnownSchemesAreOpenedWhateverTheirCase) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://a.example/", true},    {"HTTPS://A.EXAMPLE/", true},
        {"http://a.example/", true},     {"market://details?id=x", true},
        {"itms-apps://app/id1", true},   {"itms://app/id1", true},
        {"weixin://dl/x", true},         {"ftp://a.example/", false},
        {"mailto:a@example.com", false}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        button->pUrl = c.url;
        // Outlasts the half-second guard against double taps; otherwise a case following an opened
        // link would be ignored whatever its scheme.
        runtime.RunSeconds(0.6);
        Tap();
        // The address must reach the opener unchanged: upper case is accepted when the scheme is
        // checked but is not rewritten.
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

TEST_F(GViewButtonTest, TwoTapsWithinHalfASecondOpenOnce) {
    button->pUrl = "https://a.example/";
    Tap();
    runtime.RunSeconds(0.3);
    Tap();
    EXPECT_EQ(opened.size(), 1u);
    // The third tap comes 0.6 s after the first but only 0.3 s after the ignored one, so the guard
    // counts from the tap that opened the link and an ignored tap does not extend it.
    runtime.RunSeconds(0.3);
    Tap();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(GViewButtonTest, ATapBeforeThePanelAllowsItOnlyLogs) {
    button->pUrl = "https://a.example/";
    button->IsClickable = false;
    engine::LogCapture log;
    Tap();
    // Both checks matter: the press did reach the button, as the log shows, yet no link was handed
    // on.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains(
        "Open http Url OnPointerClick, args:pUrl->https://a.example/, IsClickable->False"));
}

TEST_F(GViewButtonTest, AFailingLinkOpenerIsLogged) {
    bridge->Fail(android::kSolvaneClass, "OpenHpLink");
    button->pUrl = "https://a.example/";
    engine::LogCapture log;
    Tap();
    EXPECT_TRUE(log.Contains("[SimpleWebview] openHPLink: call method error."));
    ASSERT_FALSE(log.Texts(engine::LogLevel::Error).empty());
    // The last error names the Java method that failed, beside the general message checked above.
    EXPECT_NE(log.Texts(engine::LogLevel::Error).back().find("OpenHpLink"), std::string::npos);
    // The failed call is recorded once, so the opener was reached and not tried again.
    EXPECT_EQ(bridge->RecordsOf("OpenHpLink").size(), 1u);
}

}  // namespace

namespace {

// A button of the screen below the panel, as the title's start button is.
void AddTitleButton(int& presses) {
    auto* canvas = engine::GameObject::Create("TitleCanvas");
    canvas->AddComponent<ui::Canvas>();
    auto* go = engine::GameObject::Create("Start", canvas);
    ui::RectTransform::PlaceCentered(go, {320, 700}, {360, 96});
    go->AddComponent<ui::Image>();
    go->AddComponent<ui::Button>()->onClick.AddListener([&presses] { ++presses; });
}

TEST_F(SimpleWebviewTest, WhileItsListLoadsThePanelLeavesTheScreenBelowAloneThenTakesAllInput) {
    int presses = 0;
    AddTitleButton(presses);
    Show();
    ASSERT_NE(Panel(), nullptr);
    // The request runs: the panel is there but invisible, and the title's button answers.
    ui::WidgetQuery::ClickAt({320, 700});
    runtime.RunFrames(2);
    EXPECT_EQ(presses, 1);

    Settle();
    // Gets past the 0.2 s in which the panel refuses to close, yet stays far from the end of the
    // countdown, so the close counted below comes from the key.
    runtime.RunSeconds(0.5);
    ui::WidgetQuery::ClickAt({320, 700});
    runtime.RunFrames(2);
    EXPECT_EQ(presses, 1);  // shown, it shields the title
    // An empty list of problems means that the layout check has nothing to report with the panel
    // lying over the title.
    EXPECT_EQ(ui::WidgetQuery::LayoutProblems(), std::vector<std::string>{});
    ui::Input::QueueKeyDown(ui::KeyCode::Escape);
    ui::Input::QueueKeyUp(ui::KeyCode::Escape);
    runtime.RunFrames(2);
    EXPECT_EQ(closed, 1);  // Back closes it as its button does
}

}  // namespace
