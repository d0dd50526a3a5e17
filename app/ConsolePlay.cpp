/*
 * Plays the game through text: the current screen is turned into printed lines plus a numbered
 * list of controls, and each typed line becomes a tap or key command for the headless driver. The
 * loop settles the screen, surveys it, prints it if it changed, reads a line and acts on it. The
 * survey also refills the list that typed numbers index, so a number is only good for the latest
 * survey. Game frames run while the screen settles and in whatever the driver does, not while the
 * prompt waits for input.
 */
#include "app/ConsolePlay.h"

#include <editline/readline.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/HeadlessDriver.h"
#include "game/scenario/StoryWidgets.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TextCatalog.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioMenu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WidgetQuery.h"
#include "platform/voice/Voice.h"

namespace app {
namespace {

// The console's own words in the player's language, as the screens show theirs.
std::string Tr(std::string text) { return engine::TextCatalog::Translate(std::move(text)); }

// The story's own buttons that have a letter of their own.
constexpr const char* kBacklogCaption = scenario::ScenarioMenu::kBacklog;
constexpr const char* kAnswerCaption = StoryWidgets::kAnswerWindowCaption;
constexpr const char* kSkipCaption = scenario::ScenarioMenu::kSkip;
// The story's picture-only hint button, listed by what it opens.
constexpr const char* kHintIconName = "/HintIcon";
constexpr const char* kHintCaption = "提示";
constexpr const char* kMessageWindowName = "/MessageWindow";
// Frames between looks while settling, looks that must agree, and the most looks.
constexpr int kLookFrames = 6, kStillLooks = 5, kMostLooks = 300;

bool IsDigits(const std::string& s) {
    // At most four digits, so the later atoi cannot overflow an int. "0" and "9999" pass here and
    // are left to the range check in Handle; "12345" is not taken as a number at all.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Keeps a caption or text that breaks over several lines on one printed line, so each menu number
// stands beside its whole caption.
std::string OneLine(std::string text) {
    for (auto& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// The running story, when its page is what the player looks at.
scenario::ScenarioEngine* StoryOnTop() {
    // A dialog over the story takes its place: with a modal up this gives null, so View prints the
    // dialog's texts and Return does not read on behind it.
    auto* story = engine::FindObjectOfType<scenario::ScenarioEngine>();
    if (!story || ui::Modal::Top()) return nullptr;
    return story;
}

}  // namespace

ConsolePlay::ConsolePlay(engine::Runtime& runtime, HeadlessDriver& driver, std::ostream& out,
                         LineReader read)
    : runtime_(runtime), driver_(driver), out_(out), read_(std::move(read)) {}

// Builds the printed text and refills items_ in the same pass, so calling it has a side effect:
// item n of the text is items_[n - 1]. The controls hold pointers into the local survey, which
// must therefore stay alive and unchanged until the end.
std::string ConsolePlay::View() {
    std::string view;
    items_.clear();
    const auto survey = ui::WidgetQuery::Survey();
    // Transparent tap targets (the message window's) are pressed with Return, not listed.
    std::vector<std::string> unseen;
    for (const auto& c : ui::WidgetQuery::VisibleControls()) {
        if (!c.visible) unseen.push_back(c.path);
    }
    std::vector<const ui::ScreenObject*> controls;
    for (const auto& o : survey) {
        if (o.kind == ui::ScreenObject::Kind::Text || !o.reachable || o.underModal || !o.readable())
            continue;
        if (std::find(unseen.begin(), unseen.end(), o.path) != unseen.end()) continue;
        if (!o.behindScreen.empty()) continue;
        if (o.text.empty() && !EndsWith(o.path, kHintIconName)) continue;
        // Return reads on: the message window itself is not listed.
        if (EndsWith(o.path, kMessageWindowName)) continue;
        // The banner's advertisement is no part of the game's screens.
        if (StartsWith(o.path, "SimulatedBanner")) continue;
        controls.push_back(&o);
    }
    auto insideControl = [&](const std::string& path) {
        // The added slash makes this match whole path steps: "/Menu/Save/Label" lies inside
        // "/Menu/Save", but "/Menu/SaveAll" does not. Without the test a button's label would be
        // printed once as text and again as a menu item.
        for (const auto* c : controls) {
            if (StartsWith(path, c->path + "/")) return true;
        }
        return false;
    };

    scenario::ScenarioEngine* story = StoryOnTop();
    // While the story plays, only the speaker and the part of the page typed so far are printed,
    // not the other texts on screen. The growing page also makes successive views differ, which is
    // how Settle notices that typing is still going on.
    if (story && story->playback().active()) {
        const auto& speaker = story->playback().speaker();
        if (!speaker.empty()) view += "【" + speaker + "】";
        view += std::string(story->playback().visibleText()) + "\n";
    } else {
        for (const auto& o : survey) {
            if (o.kind != ui::ScreenObject::Kind::Text || o.underModal || !o.readable()) continue;
            if (!o.behindScreen.empty() || o.text.empty() || insideControl(o.path)) continue;
            // The story's menu values (the text speed's name) belong to its buttons.
            if (StartsWith(o.path, "SimulatedBanner") || o.path.find("/Menu/") != std::string::npos)
                continue;
            view += OneLine(o.text) + "\n";
        }
    }
    // Top to bottom, as the eye goes down the screen.
    std::stable_sort(controls.begin(), controls.end(), [](const auto* a, const auto* b) {
        return a->rect.y + 1 < b->rect.y ||
               (std::abs(a->rect.y - b->rect.y) <= 1 && a->rect.x < b->rect.x);
    });
    for (const auto* c : controls) {
        // These three have the letters h, s and a, so they take no number while the story is on
        // top. On other screens a control with the same caption is listed like the rest.
        if (story && (c->text == Tr(kBacklogCaption) || c->text == Tr(kSkipCaption) ||
                      c->text == Tr(kAnswerCaption)))
            continue;
        items_.push_back({c->text.empty() ? Tr(kHintCaption) : OneLine(c->text), c->path});
        view += "  " + std::to_string(items_.size()) + ". " + items_.back().caption + "\n";
    }
    return view;
}

// Compares whole views taken 6 frames apart and returns after 5 equal ones in a row, so a still
// screen costs 30 frames. Any change starts the count again, and 300 looks (1800 frames) end the
// wait on a screen that never rests.
void ConsolePlay::Settle() {
    std::string last = View();
    int still = 0;
    for (int look = 0; look < kMostLooks && still < kStillLooks; ++look) {
        runtime_.RunFrames(kLookFrames);
        std::string now = View();
        // A screen with nothing to read or press yet (the logo) is waited through.
        if (now == last && !now.empty()) {
            ++still;
        } else {
            still = 0;
            last = std::move(now);
        }
    }
}

void ConsolePlay::Say(const std::string& text) { out_ << Tr(text) << "\n" << std::flush; }

// The @ form names the control by its path rather than its caption, so two controls with equal
// captions stay distinct. An exit code of 0 from the driver counts as pressed.
bool ConsolePlay::Press(const std::string& path) {
    std::string message;
    return driver_.Execute("tap \"@" + path + "\"", message) == 0;
}

bool ConsolePlay::PressCaption(const std::string& caption) {
    View();
    // Searches the live controls rather than items_, because View leaves the lettered story
    // buttons out of the numbered list. The first reachable match is pressed; false means there
    // was none or the tap failed.
    for (const auto& o : ui::WidgetQuery::VisibleControls()) {
        if (o.caption == Tr(caption) && o.reachable) return Press(o.path);
    }
    return false;
}

bool ConsolePlay::Handle(const std::string& line) {
    std::string message;
    if (line == "q") return false;
    if (line.empty()) {
        if (StoryOnTop()) driver_.Execute("key return", message);
    } else if (IsDigits(line)) {
        const std::size_t n = static_cast<std::size_t>(std::atoi(line.c_str()));
        // The range test comes first, so items_ is never indexed with 0 or past its end. A control
        // that has gone since the list was made gives the same message as a wrong number.
        if (n < 1 || n > items_.size() || !Press(items_[n - 1].path)) Say("没有这一项。");
    } else if (line == "h" || line == "a" || line == "s") {
        const char* caption = line == "h"   ? kBacklogCaption
                              : line == "a" ? kAnswerCaption
                                            : kSkipCaption;
        if (!PressCaption(caption)) Say(Tr("现在不能用「") + Tr(caption) + "」。");
    } else if (line == "b") {
        driver_.Execute("key escape", message);
    } else if (line == "v") {
        driver_.Execute("key v", message);
        Say(voice::Voice::Enabled() ? "自动朗读：开。" : "自动朗读：关。");
    } else if (line == "?") {
        Say(kKeys);
        // Forgetting the last printed view makes Run print the screen again below the help, though
        // nothing on it has changed.
        shown_.clear();
    } else {
        Say(Tr("不明白「") + line + "」。" + Tr(kKeys));
    }
    return true;
}

int ConsolePlay::Run() {
    Say(kKeys);
    for (;;) {
        Settle();
        // Taken again right before the prompt so that items_ belongs to the text the player
        // answers. An unchanged view is not printed twice.
        std::string view = View();
        if (view != shown_) {
            out_ << "\n" << view << std::flush;
            shown_ = view;
        }
        std::optional<std::string> line = read_(kPrompt);
        if (!line) return 0;
        while (!line->empty() && (line->back() == ' ' || line->back() == '\r')) line->pop_back();
        while (!line->empty() && line->front() == ' ') line->erase(0, 1);
        if (!Handle(*line)) return 0;
    }
}

LineReader TerminalLineReader() {
    if (!isatty(STDIN_FILENO)) {
        return [](const std::string& prompt) -> std::optional<std::string> {
            std::cout << prompt << std::flush;
            std::string line;
            if (!std::getline(std::cin, line)) return std::nullopt;
            return line;
        };
    }
    return [](const std::string& prompt) -> std::optional<std::string> {
        // readline returns a buffer from malloc that the caller owns, so it is copied and freed
        // before anything else. Null means end of input, which ends the game as q does; empty
        // lines stay out of the history.
        char* raw = readline(prompt.c_str());
        if (!raw) return std::nullopt;
        std::string line(raw);
        std::free(raw);
        if (!line.empty()) add_history(line.c_str());
        return line;
    };
}

}  // namespace app
