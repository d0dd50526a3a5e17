#pragma once
// How a page reaches the reader: typed out at the text speed, stopping at each click wait, and
// finished by a tap (a tap while typing shows the rest of the segment at once). Auto mode taps by
// itself after a pause that grows with the text; skip mode runs through pages (only the ones read
// before, or all). Pure state, advanced by frame time, so the message window just shows it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/InterpreterHost.h"

namespace scenario {

enum class SkipMode { Off, ReadOnly, All };

struct PlaybackSettings {
    float charsPerSecond = 40.0f;  // 0: the whole segment at once
    float autoDelay = 1.0f;        // auto mode: pause after a segment ...
    float autoDelayPerChar = 0.05f;  // ... plus this much per character shown
};

class TextPlayback {
public:
    void Begin(const Page& page, bool alreadyRead);
    void Clear();
    void Update(float dt);
    // The reader's tap or key: finish typing, else go to the next segment, else end the page.
    void Tap();

    bool active() const { return active_; }
    bool typing() const;
    // Every character of the page is shown and it waits for the last tap.
    bool atPageEnd() const;
    // The page was read to its end and tapped away: the scenario may go on.
    bool finished() const { return finished_; }

    const std::string& speaker() const { return speaker_; }
    std::string_view visibleText() const { return std::string_view(text_).substr(0, visibleBytes_); }
    const std::string& fullText() const { return text_; }

    PlaybackSettings& settings() { return settings_; }
    SkipMode skip() const { return skip_; }
    void skip(SkipMode mode) { skip_ = mode; }
    bool autoMode() const { return auto_; }
    void autoMode(bool on) { auto_ = on; }
    // Skipping "read only" stops at the first unread page; true once when that happened.
    bool TakeSkipStopped();
    // The page shown now was read before (skipping read pages passes it).
    bool read() const { return read_; }

private:
    void ShowUpTo(std::size_t chars);
    std::size_t SegmentEnd() const { return segmentEnds_.empty() ? 0 : segmentEnds_[segment_]; }
    bool Skipping() const { return skip_ == SkipMode::All || (skip_ == SkipMode::ReadOnly && read_); }

    PlaybackSettings settings_;
    SkipMode skip_ = SkipMode::Off;
    bool auto_ = false;
    bool skipStopped_ = false;

    std::string speaker_;
    std::string text_;
    std::vector<std::uint32_t> charOffsets_{0};  // byte offset of each character, and the end
    std::vector<std::size_t> segmentEnds_;    // in characters
    std::size_t segment_ = 0;
    double shown_ = 0;  // characters, fractional while typing
    std::size_t visibleBytes_ = 0;
    float autoTimer_ = 0;
    bool read_ = false;
    bool active_ = false;
    bool finished_ = false;
};

}  // namespace scenario
