/*
 * Plays the game from text commands, one per line, and reports the outcome of each. Run skips
 * blank lines and comments and hands the rest to Execute, which splits the line with Tokenize,
 * offers it to ScreenCommand and then tries its own commands in turn. Taps, scrolls and
 * application reports are followed by frames of the runtime, so the next command sees their
 * effect, while the expect commands judge the present state without running a frame. The first
 * result that is not ok ends a script, but an interactive session goes on.
 */
#include "app/HeadlessDriver.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/WidgetQuery.h"

namespace app {
namespace {

// These are the values Execute returns and, for a script, the exit result of Run. They rise with
// severity, which lets Run combine them with std::max.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kMalformed = 2;

// The whole text must be a number: "12x" parses as 12 but leaves end before the x, so it is
// refused, as is an empty text.
bool ParseNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Rebuilds a text from its words with one space between them, so captions need no quotes. Runs of
// blanks outside quotes shrink to one space; inside quotes they survive in the word.
std::string Join(const std::vector<std::string>& words, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) s += ' ';
        s += words[i];
    }
    return s;
}

}  // namespace

HeadlessDriver::HeadlessDriver(engine::Runtime& runtime, ScreenshotFn screenshot, std::ostream& out)
    : runtime_(runtime), screenshot_(std::move(screenshot)), out_(out) {
    // Both marks start at the present line count, so an early expect-log does not see what was
    // logged before the driver existed.
    logMark_ = currentMark_ = engine::Debug::LineCount();
}

// Splits on blanks, with double quotes keeping blanks inside a word. Quotes may open in the middle
// of a word: a"b c"d gives the single word ab cd.
bool HeadlessDriver::Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A backslash escapes only a quote or another backslash, and only inside quotes;
            // elsewhere it is an ordinary character.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Setting inWord here lets "" count as an empty word instead of vanishing.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // The word was moved from, so its content is unspecified until it is cleared.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "unclosed quote";
        return false;
    }
    if (inWord) words.push_back(std::move(word));
    return true;
}

int HeadlessDriver::Run(std::istream& in, bool interactive) {
    std::string line;
    int lineNumber = 0;
    int worst = kOk;
    if (interactive) out_ << "velmira console: type driver commands (\"dump\" shows the screen, \"app quit\" ends)\n> " << std::flush;
    while (!quit_ && std::getline(in, line)) {
        // Blank and comment lines count too, so the numbers in the messages match the lines of the
        // script.
        ++lineNumber;
        std::string trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
        std::size_t first = trimmed.find_first_not_of(" \t");
        if (first == std::string::npos || trimmed[first] == '#') {
            if (interactive) out_ << "> " << std::flush;
            continue;
        }
        trimmed = trimmed.substr(first);
        std::string message;
        int result = Execute(trimmed, message);
        if (result == kOk) {
            out_ << "[" << lineNumber << "] " << trimmed << (message.empty() ? " ... ok" : " ... " + message) << "\n";
        } else if (result == kFailed) {
            out_ << "FAIL line " << lineNumber << ": " << trimmed << ": " << message << "\n";
        } else {
            out_ << "ERROR line " << lineNumber << ": " << message << "\n";
        }
        // A script stops here with the failing result as its own. In an interactive session a
        // mistyped command must not end the game, so the loop goes on and Run finally returns kOk.
        if (result != kOk && !interactive) return result;
        worst = std::max(worst, result);
        if (interactive && !quit_) out_ << "> " << std::flush;
    }
    out_ << std::flush;
    return interactive ? kOk : worst;
}

// Runs one command and puts its report, or the reason it failed, in message. The line must hold at
// least one word, since w[0] is read without a check.
int HeadlessDriver::Execute(const std::string& line, std::string& message) {
    std::vector<std::string> w;
    std::string error;
    if (!Tokenize(line, w, error)) {
        message = error + " in \"" + line + "\"";
        return kMalformed;
    }
    // The marks move one command behind. If the log holds 10 lines when tap starts and 13 when it
    // ends, the following expect-log searches from 10 and finds the three new ones; a second
    // expect-log right after it searches from 13.
    logMark_ = currentMark_;
    currentMark_ = engine::Debug::LineCount();
    const std::string& cmd = w[0];
    // A true return means ScreenCommand took the command and result holds its outcome, so a name
    // it takes does not reach the branches below.
    if (int result = kOk; ScreenCommand(w, line, message, result)) return result;
    // Counts the words after the command name and writes the message itself, so callers only
    // return kMalformed.
    auto wantArgs = [&](std::size_t min, std::size_t max) {
        if (w.size() - 1 < min || w.size() - 1 > max) {
            message = "\"" + cmd + "\" takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                      " argument" + (max == 1 ? "" : "s") + ": \"" + line + "\"";
            return false;
        }
        return true;
    };

    if (cmd == "frames") {
        double n = 0;
        if (!wantArgs(1, 1)) return kMalformed;
        // The cast drops the fraction, so 2.5 is compared with 2 and refused.
        if (!ParseNumber(w[1], n) || n < 0 || n != static_cast<int>(n)) {
            message = "frames needs a whole number, not \"" + w[1] + "\"";
            return kMalformed;
        }
        runtime_.RunFrames(static_cast<int>(n));
        message = "frame " + std::to_string(engine::Time::frameCount());
        return kOk;
    }
    if (cmd == "seconds") {
        double s = 0;
        if (!wantArgs(1, 1)) return kMalformed;
        if (!ParseNumber(w[1], s) || s < 0) {
            message = "seconds needs a number, not \"" + w[1] + "\"";
            return kMalformed;
        }
        runtime_.RunSeconds(s);
        message = "frame " + std::to_string(engine::Time::frameCount());
        return kOk;
    }
    if (cmd == "wait-for") {
        if (!wantArgs(1, 2)) return kMalformed;
        double maxSeconds = 10;
        if (w.size() == 3 && (!ParseNumber(w[2], maxSeconds) || maxSeconds < 0)) {
            message = "wait-for's limit must be a number of seconds, not \"" + w[2] + "\"";
            return kMalformed;
        }
        // Counted in frames of the fixed clock, so a paused game (time scale 0) still times out.
        const int maxFrames = static_cast<int>(maxSeconds / engine::Runtime::kFixedStep + 0.5);
        // The bound is inclusive so that the text is looked for before the first frame and again
        // after the last: a limit of 3 frames makes four checks and three steps, and a limit of 0
        // makes one check and no step.
        for (int i = 0; i <= maxFrames; ++i) {
            if (AnyTextContains(w[1])) {
                message = "found after " + std::to_string(i) + " frames";
                return kOk;
            }
            if (i < maxFrames) runtime_.Step();
        }
        message = "no readable text contains \"" + w[1] + "\" within " +
                  (w.size() == 3 ? w[2] : "10") + " s" + WhyNotReadable(w[1]);
        return kFailed;
    }
    if (cmd == "read-until") {
        // Reads the story on as a player does, tapping its message window (finish the line, turn
        // the page) until the text shows; while the window cannot be tapped, time runs on.
        if (!wantArgs(1, 2)) return kMalformed;
        double maxSeconds = 60;
        if (w.size() == 3 && (!ParseNumber(w[2], maxSeconds) || maxSeconds < 0)) {
            message = "read-until's limit must be a number of seconds, not \"" + w[2] + "\"";
            return kMalformed;
        }
        // Time is measured from the frame counter, not by counting loop turns, because one tap can
        // run several frames. The last tap may therefore end a few frames past the limit.
        const auto start = engine::Time::frameCount();
        const auto maxFrames =
            static_cast<long long>(maxSeconds / engine::Runtime::kFixedStep + 0.5);
        int taps = 0;
        // The text is looked for before the limit is tested, so a text brought up by the very last
        // tap still counts as found.
        while (!AnyTextContains(w[1])) {
            if (static_cast<long long>(engine::Time::frameCount() - start) >= maxFrames) {
                message = "no visible text contains \"" + w[1] + "\" after " +
                          std::to_string(taps) + " taps in " + (w.size() == 3 ? w[2] : "60") + " s";
                return kFailed;
            }
            std::string ignored;
            // A refused tap runs no frame, so the other branch has to step the runtime; without it
            // the frame counter would stand still and the loop would not end.
            if (Tap("@ScenarioCanvas/MainGame/MessageWindow", ignored) == kOk) {
                ++taps;
            } else {
                runtime_.Step();
            }
        }
        message = "found after " + std::to_string(taps) + " taps";
        return kOk;
    }
    if (cmd == "tap") {
        if (w.size() < 2) {
            message = "\"tap\" needs a caption or an @path";
            return kMalformed;
        }
        return Tap(Join(w, 1), message);
    }
    if (cmd == "scroll") {
        // The mouse wheel turned over a design point, as a player scrolls a list: positive
        // notches show what lies further up, negative what lies further down.
        double x = 0, y = 0, notches = 0;
        if (!wantArgs(3, 3)) return kMalformed;
        if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y) || !ParseNumber(w[3], notches)) {
            message = "scroll needs a point and a number of notches";
            return kMalformed;
        }
        const auto at = ui::Canvas::DesignToScreen({static_cast<float>(x), static_cast<float>(y)});
        // The move is queued ahead of the wheel turn so that the pointer is over the point when
        // the turn arrives.
        ui::Input::QueueMouseMove(at);
        ui::Input::QueueWheel(at, {0, static_cast<float>(notches)});
        RunUntilInputHandled();
        return kOk;
    }
    if (cmd == "tap-at") {
        double x = 0, y = 0;
        if (!wantArgs(2, 2)) return kMalformed;
        if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y)) {
            message = "tap-at needs two numbers";
            return kMalformed;
        }
        // No control is looked up here, so unlike tap this reports ok wherever the point lies. The
        // numbers are passed on as typed, without the conversion scroll makes.
        ui::WidgetQuery::ClickAt({static_cast<float>(x), static_cast<float>(y)});
        RunUntilInputHandled();
        return kOk;
    }
    if (cmd == "expect" || cmd == "expect-not") {
        if (w.size() < 2) {
            message = "\"" + cmd + "\" needs a text";
            return kMalformed;
        }
        std::string text = Join(w, 1);
        bool found = AnyTextContains(text);
        // One test serves both commands: expect passes when the text was found, expect-not when it
        // was not.
        if (found == (cmd == "expect")) return kOk;
        message = found ? "a readable text contains \"" + text + "\""
                        : "no readable text contains \"" + text + "\"" + WhyNotReadable(text);
        return kFailed;
    }
    if (cmd == "expect-scene") {
        if (!wantArgs(1, 1)) return kMalformed;
        std::string loaded;
        for (auto* s : engine::SceneManager::GetLoadedScenes()) {
            if (s->name() == w[1]) return kOk;
            loaded += (loaded.empty() ? "" : ", ") + s->name();
        }
        message = "scene \"" + w[1] + "\" is not loaded (loaded: " + (loaded.empty() ? "none" : loaded) + ")";
        return kFailed;
    }
    if (cmd == "expect-log") {
        if (w.size() < 2) {
            message = "\"expect-log\" needs a text";
            return kMalformed;
        }
        std::string text = Join(w, 1);
        for (const auto& l : engine::Debug::LinesSince(logMark_)) {
            if (l.text.find(text) != std::string::npos) return kOk;
        }
        message = "no log line since the previous command contains \"" + text + "\"";
        return kFailed;
    }
    if (cmd == "app") {
        if (!wantArgs(1, 1)) return kMalformed;
        const std::string& what = w[1];
        if (what == "pause") {
            engine::Application::ReportPause(true);
        } else if (what == "resume") {
            engine::Application::ReportPause(false);
        } else if (what == "focus") {
            engine::Application::ReportFocus(true);
        } else if (what == "blur") {
            engine::Application::ReportFocus(false);
        } else if (what == "quit") {
            engine::Application::ReportQuit();
        } else {
            message = "unknown app report \"" + what + "\" (pause, resume, focus, blur, quit)";
            return kMalformed;
        }
        runtime_.Step();  // reports reach the components in the next frame
        // Set only after the frame above, so the game handles the quit report before Run leaves
        // its loop.
        if (what == "quit") quit_ = true;
        return kOk;
    }
    if (cmd == "sounds" || cmd == "expect-sound") {
        // What plays now, as a listener would hear it: each sound a source plays (music, loops,
        // effects; the interface's clicks, which no source carries, are left out) with its volume
        // and pitch (pitch 0 holds it).
        const bool expecting = cmd == "expect-sound";
        if (!wantArgs(expecting ? 1 : 0, expecting ? 1 : 0)) return kMalformed;
        // Only the silent backend keeps the list of played sounds. With another one the cast gives
        // null: sounds then merely says so, while expect-sound fails because it cannot confirm
        // anything.
        auto* silent = dynamic_cast<ui::SilentAudioBackend*>(&ui::AudioBackend::Current());
        if (!silent) {
            message = "no sounds to list: the audio is not the headless one";
            return expecting ? kFailed : kOk;
        }
        std::vector<std::string> lines;
        for (const auto& p : silent->played()) {
            // The played list also holds sounds that have ended, so each voice is asked whether it
            // still plays.
            if (p.sourceName == "UiSound" || !silent->IsPlaying(p.voice)) continue;
            char line[200];
            std::snprintf(line, sizeof line, "%s %s volume %.2f pitch %.2f", p.sourceName.c_str(),
                          p.clipName.c_str(), silent->VolumeOf(p.voice), silent->PitchOf(p.voice));
            lines.emplace_back(line);
        }
        std::string list = std::to_string(lines.size()) + " playing";
        for (const auto& line : lines) list += "\n  " + line;
        if (!expecting) {
            message = list;
            return kOk;
        }
        // The match is made on the formatted line, so "volume 0.80" can be asked for as well as a
        // source or clip name. A text with blanks needs quotes here, since the words are not
        // joined as in expect.
        for (const auto& line : lines) {
            if (line.find(w[1]) != std::string::npos) {
                message = line;
                return kOk;
            }
        }
        message = "no sound playing matches \"" + w[1] + "\": " + list;
        return kFailed;
    }
    if (cmd == "pref") {
        if (w.size() != 3 || w[1] != "get") {
            message = "usage: pref get KEY";
            return kMalformed;
        }
        for (const auto& e : engine::PlayerPrefs::List()) {
            if (e.key == w[2]) {
                message = w[2] + " = " + e.text;
                return kOk;
            }
        }
        // An unset key is an answer, not a failure, so the command still returns kOk.
        message = w[2] + " is not set";
        return kOk;
    }
    if (cmd == "screenshot") {
        if (!wantArgs(1, 1)) return kMalformed;
        // The callback may be empty, and calling an empty one would throw.
        if (!screenshot_) {
            message = "this build cannot draw, so there is no frame to write";
            return kFailed;
        }
        std::string err;
        if (!screenshot_(w[1], err)) {
            message = err;
            return kFailed;
        }
        message = "wrote " + w[1];
        return kOk;
    }
    message = "unknown command \"" + cmd + "\"";
    return kMalformed;
}

// Presses the one control that has the given caption, or the given path after an @. Caption and
// path must match exactly, and nothing is pressed unless a single reachable control fits. A lone
// "@" is taken as a caption.
int HeadlessDriver::Tap(const std::string& target, std::string& message) {
    const bool byPath = target.size() > 1 && target[0] == '@';
    const std::string key = byPath ? target.substr(1) : target;
    std::vector<ui::VisibleControl> matches;
    bool covered = false;
    for (const auto& c : ui::WidgetQuery::VisibleControls()) {
        if (byPath ? c.path != key : c.caption != key) continue;
        // A control under an overlay cannot be pressed by a finger either.
        if (c.reachable) {
            matches.push_back(c);
        } else {
            covered = true;
        }
    }
    // Covered matches matter only when no reachable one exists; a reachable control is tapped even
    // if a covered one shares its caption.
    if (matches.empty() && covered) {
        message = "\"" + key + "\" is covered by something drawn on top of it";
        return kFailed;
    }
    if (matches.empty()) {
        message = std::string("no visible, interactable control ") + (byPath ? "at " : "captioned ") + "\"" + key + "\"";
        return kFailed;
    }
    // Picking one of several would make a script depend on their order, so the paths are listed
    // for use with @ instead.
    if (matches.size() > 1) {
        message = std::to_string(matches.size()) + " controls match \"" + target + "\":";
        for (const auto& m : matches) message += " @" + m.path;
        return kFailed;
    }
    ui::WidgetQuery::Click(matches[0]);
    RunUntilInputHandled();
    message = "tapped @" + matches[0].path;
    return kOk;
}

// Runs at least one frame, then stops as soon as the input queue is empty. The limit of eight
// frames keeps the driver from hanging if the queue does not drain.
void HeadlessDriver::RunUntilInputHandled() {
    // The press and the release reach the game in frames of their own, as a finger's would.
    for (int guard = 0; guard < 8; ++guard) {
        runtime_.Step();
        if (ui::Input::queuedCount() == 0) return;
    }
}

}  // namespace app
