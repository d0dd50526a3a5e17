/*
 * Covers the life of a dialog: loading its template, showing it under a parent, captions, clicks,
 * closing and speech. ShowAsObservable delivers the dialog through a stream, some frames later
 * while the template is still loading and at once when it is there. The template is cached
 * statically, so each test starts by unloading it. Closing takes effect shortly after a click,
 * which is why the tests hold a Ref to the dialog's object and run frames before they check it.
 */
#include "game/scenes/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/SpineContent.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"
#include "platform/voice/Voice.h"

namespace {

// The runtime is a member and so exists before the constructor body creates the canvas in it.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        game::RegisterSpineContent();
        ui::Screen::SetResolution(640, 1136);
        canvas = engine::GameObject::Create("Canvas");
        ui::RectTransform::GetOrAdd(canvas);
        canvas->AddComponent<ui::Canvas>();
    }
    // A template left by an earlier test would make the first dialog appear at once and hide the
    // loading path.
    void SetUp() override { Dialog::UnloadTemplate(); }

    // Shows a dialog and returns it once it is there (the template loaded on the way).
    Dialog* Show(const std::string& title, std::optional<std::string> yes, std::optional<std::string> no) {
        Dialog* shown = nullptr;
        Dialog::ShowAsObservable(canvas->transform(), title, std::move(yes), std::move(no)).Subscribe([&](Dialog* d) {
            shown = d;
        });
        // Gives the template up to five frames to load. The result is null when no dialog came, so
        // callers check it before use.
        for (int i = 0; i < 5 && !shown; ++i) runtime.Step();
        return shown;
    }
    static std::string Caption(const engine::Ref<DialogButton>& button) { return button->TxtTitle()->text(); }

    engine::Runtime runtime;
    engine::GameObject* canvas = nullptr;
};

}  // namespace

// The first call has to return before its dialog exists. The second finds the template loaded, so
// value and completion both arrive inside Subscribe, with no frame in between.
TEST_F(DialogTest, FirstDialogWaitsForTheTemplateLaterOnesShowAtOnce) {
    Dialog* first = nullptr;
    int firstFrame = 0;
    const int asked = engine::Time::frameCount();
    Dialog::ShowAsObservable(canvas->transform(), "第一次", "是", "否").Subscribe([&](Dialog* d) {
        first = d;
        firstFrame = engine::Time::frameCount();
    });
    EXPECT_EQ(first, nullptr) << "the template is not there yet";
    runtime.RunFrames(3);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(firstFrame, asked);
    EXPECT_TRUE(Dialog::IsTemplateLoaded());

    Dialog* second = nullptr;
    bool ended = false;
    Dialog::ShowAsObservable(canvas->transform(), "第二次", "是", "否")
        .Subscribe([&](Dialog* d) { second = d; }, {}, [&] { ended = true; });
    ASSERT_NE(second, nullptr) << "shown in the same frame";
    EXPECT_TRUE(ended);
    EXPECT_EQ(second->_txtTitle->text(), "第二次");
    EXPECT_EQ(second->transform()->parent(), canvas->transform());
    // Being placed under the canvas must not leave the dialog scaled.
    EXPECT_EQ(second->transform()->localScale, (engine::Vector3{1, 1, 1}));
}

TEST_F(DialogTest, NoticeWithOneButtonClosesOnIt) {
    Dialog* d = Show("广告正在准备，\n请再试一次。", "OK", std::nullopt);
    ASSERT_NE(d, nullptr);
    // An absent "no" hides the button, which makes the dialog a notice with one answer.
    EXPECT_FALSE(d->_btnNo->gameObject()->activeSelf());
    EXPECT_EQ(Caption(d->_btnYes), "OK");
    EXPECT_EQ(d->_txtTitle->text(), "广告正在准备，\n请再试一次。");

    engine::Ref<engine::GameObject> go(d->gameObject());
    runtime.Step();
    ASSERT_TRUE(ui::WidgetQuery::ClickControl("OK"));
    // ClickControl only queues the press. The Step that handles it starts the closing delay, and
    // the Step after that is the first to find it over.
    runtime.Step();  // the click arrives in this frame
    EXPECT_TRUE(go) << "still there at the end of the click's frame";
    runtime.Step();
    EXPECT_FALSE(go) << "gone 0.01 s later";
}

// For "no", an absent caption hides the button, while an empty one leaves it visible with the
// template's caption and still closing. For "yes", absent and empty act alike: the button keeps
// its caption and a click does not close the dialog.
TEST_F(DialogTest, CaptionsAndClosingFollowWhatTheCallerPasses) {
    const struct {
        const char* what;
        std::optional<std::string> yes, no;
        std::string yesCaption, noCaption;
        bool noShown, yesCloses, noCloses;
    } cases[] = {
        {"question", "是", "否", "是", "否", true, true, true},
        {"retry notice", "重试", std::nullopt, "重试", "", false, true, false},
        {"empty no keeps the template's caption and closes", "OK", "", "OK", "否", true, true, true},
        {"empty yes keeps the template's caption and does not close", "", "否", "是", "否", true, false, true},
        {"absent yes does not close either", std::nullopt, "取消", "是", "取消", true, false, true},
    };
    for (const auto& c : cases) {
        for (bool clickYes : {true, false}) {
            // A hidden "no" cannot be clicked, so that half of the case is left out.
            if (!clickYes && !c.noShown) continue;
            Dialog* d = Show("问题", c.yes, c.no);
            ASSERT_NE(d, nullptr) << c.what;
            EXPECT_EQ(Caption(d->_btnYes), c.yesCaption) << c.what;
            EXPECT_EQ(d->_btnNo->gameObject()->activeSelf(), c.noShown) << c.what;
            if (c.noShown) {
                EXPECT_EQ(Caption(d->_btnNo), c.noCaption) << c.what;
            }
            engine::Ref<engine::GameObject> go(d->gameObject());
            (clickYes ? d->_btnYes : d->_btnNo)->onClick.Invoke();
            // Enough for the delayed removal, so a dialog still present now is one that stays
            // open.
            runtime.RunFrames(2);
            EXPECT_EQ(!go, clickYes ? c.yesCloses : c.noCloses) << c.what << (clickYes ? " / yes" : " / no");
            // Dialogs that did not close are removed by hand, so that the next case does not find
            // two.
            if (go) engine::Object::Destroy(go.Get());
            runtime.Step();
        }
    }
}

TEST_F(DialogTest, OnlyTheButtonsSubscriberReactsAndBeforeTheDialogGoes) {
    Dialog* d = Show("要结束正在进行的章节，\n返回标题界面吗？", "是", "否");
    ASSERT_NE(d, nullptr);
    engine::Ref<engine::GameObject> go(d->gameObject());
    std::vector<std::string> heard;
    d->OnClickYesAsObservable().Subscribe([&](rx::Unit) { heard.push_back("yes"); });
    // The Ref is read at the moment of the click, so the text heard tells whether the dialog was
    // still there when the subscriber ran.
    d->OnClickNoAsObservable().Subscribe([&](rx::Unit) { heard.push_back(go ? "no, dialog still up" : "no, too late"); });

    d->_btnNo->onClick.Invoke();
    // Checked before any frame runs: subscribers are called inside Invoke, and the one for "yes"
    // stays silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"no, dialog still up"}));
    runtime.RunFrames(2);
    EXPECT_FALSE(go);
}

// Goes through the pointer instead of onClick.Invoke, so the button must also be reachable on
// screen.
TEST_F(DialogTest, ClickedOnScreenThroughThePointer) {
    ASSERT_NE(Show("要返回标题界面吗？", "是", "否"), nullptr);
    runtime.Step();
    ASSERT_TRUE(ui::WidgetQuery::FindTextContaining("要返回标题界面吗？").has_value());
    ASSERT_TRUE(ui::WidgetQuery::ClickControl("否"));
    runtime.RunFrames(3);
    EXPECT_FALSE(ui::WidgetQuery::FindTextContaining("要返回标题界面吗？").has_value());
}

TEST_F(DialogTest, ParentGoneWhileTheTemplateLoadsShowsNothing) {
    bool shown = false, ended = false;
    Dialog::ShowAsObservable(canvas->transform(), "迟到的对话框", "是", "否")
        .Subscribe([&](Dialog*) { shown = true; }, {}, [&] { ended = true; });
    // Destroyed while the load is pending. The stream must then complete without a value, and no
    // dialog may turn up without a parent.
    engine::Object::Destroy(canvas);
    runtime.RunFrames(3);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ui::WidgetQuery::FindTextContaining("迟到的对话框").has_value());
}

TEST_F(DialogTest, TemplateWithoutADialogEndsTheStreamWithAnError) {
    // Replaces the registered template with an object that carries no Dialog. The loading itself
    // succeeds; the missing component is what ends the stream.
    engine::Prefabs::Register(Dialog::kTemplate, [](engine::Transform* parent) {
        return engine::GameObject::Create("NotADialog", parent);
    });
    std::string error;
    Dialog::ShowAsObservable(canvas->transform(), "x", "是", "否")
        .Subscribe([](Dialog*) {}, [&](std::exception_ptr e) {
            // An exception_ptr gives access to its message only by being thrown again.
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                error = ex.what();
            }
        });
    runtime.RunFrames(3);
    // Puts the real template back, for the retry below as well as for later tests.
    game::RegisterSpineContent();
    EXPECT_EQ(error, "Dialog: Prefabs/Dialog holds no Dialog");
    EXPECT_FALSE(Dialog::IsTemplateLoaded()) << "the next dialog tries the template again";
    EXPECT_NE(Show("再来一次", "是", "否"), nullptr);
}

namespace {

// Stands in for a speech engine: it notes the texts in the order they are requested and returns a
// constant signal. The mutex guards the list between Synthesise and the test that reads it.
class DialogWords : public voice::Synthesiser {
public:
    voice::Pcm Synthesise(const std::string& text, const std::string&) override {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        voice::Pcm pcm;
        pcm.samples.assign(22050, 500);
        return pcm;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

}  // namespace

// With self-voicing on, a dialog speaks its message and then its buttons; pressing one cuts it.
TEST_F(DialogTest, SelfVoicingSpeaksTheMessageAndTheButtonsUntilOneIsPressed) {
    auto words = std::make_shared<DialogWords>();
    voice::Voice::Install(words);
    voice::Voice::Enabled(true);
    Dialog* d = Show("要重新开始吗？", "是", "否");
    ASSERT_NE(d, nullptr);
    // Waits for the requested speech before the recorded texts are compared.
    voice::Voice::Flush();
    runtime.Step();
    {
        std::lock_guard lock(words->mutex);
        EXPECT_EQ(words->texts, (std::vector<std::string>{"要重新开始吗？", "是", "否"}));
    }
    EXPECT_TRUE(voice::Voice::Speaking());
    ASSERT_TRUE(ui::WidgetQuery::ClickControl("否"));
    runtime.Step();
    EXPECT_FALSE(voice::Voice::Speaking());
    // The voice is static as well, so it is switched off and loses its synthesiser before the next
    // test.
    voice::Voice::Enabled(false);
    voice::Voice::Install(nullptr);
}
