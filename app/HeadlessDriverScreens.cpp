// The driver's commands about what a player sees (the screen survey, the layout check, texts a
// player cannot read) and the keyboard.
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetQuery.h"

namespace app {
namespace {

// These are the numbers Execute and Run return, so they change only together with those.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kMalformed = 2;

// Each list is in press order, which matters for a chord such as shift-tab. The map is sorted by
// name, so the list of known keys in an error message comes out in alphabetical order.
const std::map<std::string, std::vector<ui::KeyCode>>& KeyNames() {
    static const std::map<std::string, std::vector<ui::KeyCode>> names = {
        {"space", {ui::KeyCode::Space}},
        {"return", {ui::KeyCode::Return}},
        {"enter", {ui::KeyCode::KeypadEnter}},
        {"escape", {ui::KeyCode::Escape}},
        {"back", {ui::KeyCode::Escape}},
        {"up", {ui::KeyCode::UpArrow}},
        {"down", {ui::KeyCode::DownArrow}},
        {"left", {ui::KeyCode::LeftArrow}},
        {"right", {ui::KeyCode::RightArrow}},
        {"pageup", {ui::KeyCode::PageUp}},
        {"pagedown", {ui::KeyCode::PageDown}},
        {"ctrl", {ui::KeyCode::LeftControl}},
        {"tab", {ui::KeyCode::Tab}},
        {"v", {ui::KeyCode::V}},
        {"shift", {ui::KeyCode::LeftShift}},
        {"shift-tab", {ui::KeyCode::LeftShift, ui::KeyCode::Tab}},
    };
    return names;
}

// Works on its own copy, so the caller's text keeps its line breaks.
std::string OneLine(std::string s) {
    for (auto& c : s) {
        if (c == '\n') c = ' ';
    }
    return s;
}

// Rounds each number by itself to the nearest integer, halves away from zero: x 10.5, y 20.2,
// width 99.6, height 30 gives "[11,20 100x30]".
std::string Box(const ui::Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + "]";
}

// Builds the suffix of a dump line; it is empty for an object with nothing to report. An object
// behind another screen reports only that, as the early return skips the other states.
std::string States(const ui::ScreenObject& o) {
    std::string s;
    if (!o.behindScreen.empty()) return " (behind @" + o.behindScreen + ")";
    if (o.offscreen) s += " (off-screen)";
    if (o.clipped) s += " (clipped)";
    if (o.covered())
        s += std::string(o.coveredByModal ? " (under modal @" : " (covered by @") + o.coveredBy +
             ")";
    // Only controls can be unreachable, and a covered one is left out because the cover already
    // named explains it.
    if (o.kind != ui::ScreenObject::Kind::Text && !o.reachable && !o.covered())
        s += " (unreachable)";
    if (o.overflows) s += " (overflows)";
    return s;
}

// Accepts the text only if all of it is a number in int's range. "12px" stops at the p and fails,
// as do "" and "+5", but "-5" passes, so callers check the sign. After a failure out may already
// have changed: "12px" leaves 12 in it.
bool ParseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool HeadlessDriver::AnyTextContains(const std::string& fragment) const {
    return ui::WidgetQuery::FindReadableTextContaining(fragment).has_value();
}

// The answer starts with a space so that it can be appended to a message. It is empty when no
// drawn text contains the fragment, or when each match is on screen and readable.
std::string HeadlessDriver::WhyNotReadable(const std::string& fragment) const {
    // Say what became of a text that is drawn but cannot be read, so a failing script shows why.
    for (const auto& o : ui::WidgetQuery::Survey()) {
        if (o.kind != ui::ScreenObject::Kind::Text || o.text.find(fragment) == std::string::npos)
            continue;
        // Tested before readable(), so a text that is both outside and covered is reported as
        // outside.
        if (o.offscreen) return " (@" + o.path + " is outside the design area " + Box(o.ink) + ")";
        if (!o.readable()) return " (@" + o.path + " is covered by @" + o.coveredBy + ")";
    }
    return {};
}

std::string HeadlessDriver::Dump() const {
    std::ostringstream s;
    s << "scenes:";
    for (auto* scene : engine::SceneManager::GetLoadedScenes()) s << " " << scene->name();
    s << "\n";
    if (auto focus = ui::Focus::Visible()) {
        s << "focus: @" << focus->object->transform()->Path() << "  \"" << OneLine(focus->caption)
          << "\"  " << Box(focus->rect) << "\n";
    } else {
        s << "focus: none shown\n";
    }
    for (const auto& o : ui::WidgetQuery::Survey()) {
        const char* kind = o.kind == ui::ScreenObject::Kind::Text     ? "  text    @"
                           : o.kind == ui::ScreenObject::Kind::Button ? "  button  @"
                                                                      : "  toggle  @";
        // A text shows the box of its ink, a control the box of its whole rect.
        s << kind << o.path << "  \"" << OneLine(o.text) << "\"  "
          << Box(o.kind == ui::ScreenObject::Kind::Text ? o.ink : o.rect);
        // The state comes from the widget itself; if it is null or not a ui::Toggle, the line says
        // off.
        if (o.kind == ui::ScreenObject::Kind::Toggle) {
            auto* toggle = dynamic_cast<const ui::Toggle*>(o.widget.Get());
            s << (toggle && toggle->isOn() ? " (on)" : " (off)");
        }
        s << States(o) << "\n";
    }
    return s.str();
}

// True means the command was one of these and result is set, even when it failed or was malformed.
// The caller must pass at least one word, since w[0] is read unchecked.
bool HeadlessDriver::ScreenCommand(const std::vector<std::string>& w, const std::string& line,
                                   std::string& message, int& result) {
    const std::string& cmd = w[0];
    // Puts the words after the command back together with single spaces, so a caption of several
    // words needs no quotes. Extra spaces between unquoted words are lost; text that needs them
    // must be quoted.
    auto join = [&w] {
        std::string s;
        for (std::size_t i = 1; i < w.size(); ++i) s += (i > 1 ? " " : "") + w[i];
        return s;
    };
    if (cmd == "dump") {
        if (w.size() != 1) {
            message = "\"dump\" takes no arguments: \"" + line + "\"";
            result = kMalformed;
            return true;
        }
        out_ << Dump();
        result = kOk;
        return true;
    }
    if (cmd == "expect-focus") {
        // The ring shows on the control captioned TEXT (or at @path).
        if (w.size() < 2) {
            message = "\"expect-focus\" needs a caption or @path";
            result = kMalformed;
            return true;
        }
        const std::string want = join();
        auto focus = ui::Focus::Visible();
        const std::string path = focus ? focus->object->transform()->Path() : "";
        // The caption or path must match in full, not in part: "@Menu/Play" is compared with the
        // path "Menu/Play". An empty want is harmless here, because want[0] of an empty string is
        // the null character.
        if (focus && (focus->caption == want || (want[0] == '@' && path == want.substr(1)))) {
            result = kOk;
            return true;
        }
        message = focus ? "the focus is on @" + path + " \"" + OneLine(focus->caption) + "\""
                        : "no focus is shown";
        result = kFailed;
        return true;
    }
    if (cmd == "check-layout") {
        auto problems = ui::WidgetQuery::LayoutProblems();
        if (problems.empty()) {
            result = kOk;
            return true;
        }
        message = std::to_string(problems.size()) + " layout problem" +
                  (problems.size() == 1 ? "" : "s") + ":";
        for (const auto& p : problems) message += "\n    " + p;
        result = kFailed;
        return true;
    }
    if (cmd == "expect-hidden") {
        // The rare check that a text is drawn where a player cannot read it (under a popup).
        if (w.size() < 2) {
            message = "\"expect-hidden\" needs a text";
            result = kMalformed;
            return true;
        }
        const std::string text = join();
        bool drawn = false;
        for (const auto& o : ui::WidgetQuery::Survey()) {
            if (o.kind != ui::ScreenObject::Kind::Text || o.text.find(text) == std::string::npos)
                continue;
            drawn = true;
            // One readable match is enough to fail, even if other matches are covered. With "Save"
            // both under a popup and in plain view, the command names the one in view.
            if (o.readable()) {
                message = "@" + o.path + " can be read";
                result = kFailed;
                return true;
            }
        }
        // A text that is not drawn at all fails too, so a misspelt text cannot pass as hidden.
        result = drawn ? kOk : kFailed;
        if (!drawn) message = "no text contains \"" + text + "\"";
        return true;
    }
    if (cmd == "key" || cmd == "key-down" || cmd == "key-up") {
        // A wrong word count is turned into end(), so it shares the error below with an unknown
        // key name.
        auto it = w.size() == 2 ? KeyNames().find(w[1]) : KeyNames().end();
        if (it == KeyNames().end()) {
            std::string known;
            for (const auto& [name, codes] : KeyNames())
                known += (known.empty() ? "" : ", ") + name;
            message = "\"" + cmd + "\" takes one key: " + known;
            result = kMalformed;
            return true;
        }
        // A chord goes down in order and comes up the other way round, in one frame.
        const auto& codes = it->second;
        // "key" runs both loops, while "key-down" leaves the key held until a later "key-up". For
        // "key shift-tab" the order is LeftShift down, Tab down, Tab up, LeftShift up.
        if (cmd != "key-up")
            for (ui::KeyCode k : codes) ui::Input::QueueKeyDown(k);
        if (cmd != "key-down")
            for (auto k = codes.rbegin(); k != codes.rend(); ++k) ui::Input::QueueKeyUp(*k);
        // The events are only queued up to here; they have to be handled before the next command
        // looks at the screen.
        RunUntilInputHandled();
        result = kOk;
        return true;
    }
    if (cmd == "window") {
        int width = 0, height = 0;
        // The word count is tested first, so w[1] and w[2] exist when they are parsed. "window -5
        // 720" parses and is then refused by the range test.
        if (w.size() != 3 || !ParseInt(w[1], width) || !ParseInt(w[2], height) || width <= 0 ||
            height <= 0) {
            message = "usage: window WIDTH HEIGHT (pixels)";
            result = kMalformed;
            return true;
        }
        std::string error;
        // Calling an empty std::function throws, so resize_ is tested first. RunHeadless sets it
        // only when it has a renderer.
        if (!resize_ || !resize_(width, height, error)) {
            message = resize_ ? error : "this run has no window or surface to resize";
            result = kFailed;
            return true;
        }
        // Steps the game once so that the next command does not see the layout of the old size.
        runtime_.Step();
        message = "window " + w[1] + " x " + w[2];
        result = kOk;
        return true;
    }
    // Not one of these commands: message and result are untouched.
    return false;
}

}  // namespace app
