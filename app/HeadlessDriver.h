#pragma once
// Drives a running game from a script, one command a line: advance frames, tap controls, check
// texts, scenes and log lines, send app lifecycle reports, take screenshots. The same commands
// typed at a terminal give the console mode.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

// Writes the current frame as PNG; false with `error` set when it cannot. Empty when the build
// has no renderer.
using ScreenshotFn = std::function<bool(const std::string& path, std::string& error)>;
// Gives the window (or off-screen surface) another size in pixels; false with `error` set when
// it cannot.
using ResizeFn = std::function<bool(int width, int height, std::string& error)>;

class HeadlessDriver {
public:
    HeadlessDriver(engine::Runtime& runtime, ScreenshotFn screenshot, std::ostream& out);

    // Runs a whole script. `interactive`: a failing or unknown command is reported and the
    // session goes on (console mode); otherwise the first failure ends the run.
    // Returns the exit code: 0 all passed, 1 a command failed, 2 a line could not be read.
    int Run(std::istream& in, bool interactive);

    // Runs one line; returns 0, 1 (failed) or 2 (unknown or malformed). `message` tells why.
    int Execute(const std::string& line, std::string& message);

    // What `window W H` resizes; without one the command fails.
    void resize(ResizeFn fn) { resize_ = std::move(fn); }

    // Splits a line into words; double quotes group words and "\"" is a quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

private:
    int Tap(const std::string& target, std::string& message);
    void RunUntilInputHandled();
    bool AnyTextContains(const std::string& fragment) const;
    std::string Dump() const;
    // The commands about what a player sees and the keys (HeadlessDriverScreens.cpp); false when
    // `w` is none of them.
    bool ScreenCommand(const std::vector<std::string>& w, const std::string& line,
                       std::string& message, int& result);
    std::string WhyNotReadable(const std::string& fragment) const;

    engine::Runtime& runtime_;
    ScreenshotFn screenshot_;
    ResizeFn resize_;
    std::ostream& out_;
    std::size_t logMark_ = 0;      // first log line of the previous command
    std::size_t currentMark_ = 0;  // first log line of the current command
    bool quit_ = false;
};

}  // namespace app
