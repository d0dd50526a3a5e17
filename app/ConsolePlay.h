#pragma once
// The game played in a terminal: what a player can read (the speaker and the page, a screen's
// texts, a dialog's question) is printed, and the controls a player can press are a numbered
// menu. Return reads on, a number presses that control, h shows the history, a the answer window,
// s skips, b goes back, q quits. Every screen (title, chart, dead end, hints, museum, settings)
// is reached through its numbered controls.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

class HeadlessDriver;

// Reads one line after showing `prompt`; nothing at the end of input.
using LineReader = std::function<std::optional<std::string>(const std::string& prompt)>;

class ConsolePlay {
public:
    static constexpr const char* kPrompt = "> ";
    static constexpr const char* kKeys =
        "[回车 继续 · 数字 按下该项 · h 记录 · a 解答 · s 跳过 · b 返回 · v 朗读 · q 退出 · ? 说明]";

    ConsolePlay(engine::Runtime& runtime, HeadlessDriver& driver, std::ostream& out,
                LineReader read);

    // Plays until q or the end of input; returns the exit code.
    int Run();

    // What the player sees now, as printed (and the controls its numbers press, top to bottom).
    std::string View();

private:
    struct Item {
        std::string caption;
        std::string path;
    };
    // Runs the game until the screen holds still (a page typed out, a menu up) or a while passed.
    void Settle();
    // False when the player quits.
    bool Handle(const std::string& line);
    bool Press(const std::string& path);
    bool PressCaption(const std::string& caption);
    void Say(const std::string& text);

    engine::Runtime& runtime_;
    HeadlessDriver& driver_;
    std::ostream& out_;
    LineReader read_;
    std::vector<Item> items_;
    std::string shown_;
};

// The terminal's own line reader (editing and history from libedit), or plain lines when the
// input is not a terminal.
LineReader TerminalLineReader();

}  // namespace app
