/*
 * Joins a page's segments into one UTF-8 string with two tables, the byte offset of each character
 * and the character count at each segment's end, and moves a shown count along them. Begin loads a
 * page; Update then advances it by frame time and calls Tap itself in auto and skip mode, so a
 * page is finished in Tap alone. After that nothing moves until the next Begin.
 */
#include "platform/scenario/TextPlayback.h"

#include <algorithm>

#include "platform/engine/Runtime.h"

namespace scenario {

void TextPlayback::Begin(const Page& page, bool alreadyRead) {
    speaker_ = page.speaker;
    text_.clear();
    charOffsets_.clear();
    segmentEnds_.clear();
    for (const auto& segment : page.segments) {
        for (std::size_t i = 0; i < segment.size(); ++i) {
            // A character starts at every byte that is not a UTF-8 continuation byte.
            if ((static_cast<unsigned char>(segment[i]) & 0xC0) != 0x80) {
                // For segments "aé" and "b" the offsets become 0, 1, 3 and the end 4, with segment
                // ends 2 and 3.
                charOffsets_.push_back(static_cast<std::uint32_t>(text_.size() + i));
            }
        }
        text_ += segment;
        segmentEnds_.push_back(charOffsets_.size());
    }
    if (segmentEnds_.empty()) segmentEnds_.push_back(0);
    // The extra end entry lets ShowUpTo look up the offset when every character is shown.
    charOffsets_.push_back(static_cast<std::uint32_t>(text_.size()));
    segment_ = 0;
    shown_ = 0;
    visibleBytes_ = 0;
    autoTimer_ = 0;
    read_ = alreadyRead;
    active_ = true;
    finished_ = false;
    // Turned off for good, so the next read page does not start skipping again by itself.
    if (skip_ == SkipMode::ReadOnly && !read_) {
        skip_ = SkipMode::Off;
        skipStopped_ = true;
    }
    if (settings_.charsPerSecond <= 0 || Skipping()) ShowUpTo(SegmentEnd());
}

void TextPlayback::Clear() {
    speaker_.clear();
    text_.clear();
    // One entry each, so lookups at segment 0 and character 0 still work.
    charOffsets_.assign(1, 0);
    segmentEnds_.assign(1, 0);
    segment_ = 0;
    shown_ = 0;
    visibleBytes_ = 0;
    active_ = false;
    finished_ = false;
}

void TextPlayback::ShowUpTo(std::size_t chars) {
    chars = std::min(chars, SegmentEnd());
    shown_ = static_cast<double>(chars);
    visibleBytes_ = charOffsets_[chars];
}

bool TextPlayback::typing() const { return active_ && !finished_ && shown_ < static_cast<double>(SegmentEnd()); }

bool TextPlayback::atPageEnd() const {
    return active_ && segment_ + 1 == segmentEnds_.size() && !typing();
}

void TextPlayback::Update(float dt) {
    if (!active_ || finished_) return;
    if (Skipping()) {
        // One page a frame: fast, yet every page is drawn once and saved.
        while (!finished_) Tap();
        engine::Runtime::WakeWithin(0);
        return;
    }
    if (typing()) {
        // The fraction is kept so that slow speeds still advance at 60 frames a second.
        shown_ = std::min(shown_ + static_cast<double>(settings_.charsPerSecond) * dt,
                          static_cast<double>(SegmentEnd()));
        visibleBytes_ = charOffsets_[static_cast<std::size_t>(shown_)];
        // Held at 0 while typing, so the pause starts once the segment is fully shown.
        autoTimer_ = 0;
        engine::Runtime::WakeWithin(0);
        return;
    }
    if (auto_) {
        // Counts this segment's characters alone: with ends 12 and 32 and the default settings,
        // the second waits 1.0 + 0.05 * 20 = 2 seconds.
        std::size_t from = segment_ == 0 ? 0 : segmentEnds_[segment_ - 1];
        float wait = settings_.autoDelay + settings_.autoDelayPerChar * static_cast<float>(SegmentEnd() - from);
        autoTimer_ += dt;
        if (autoTimer_ >= wait) {
            Tap();
        } else {
            engine::Runtime::WakeWithin(wait - autoTimer_);
        }
    }
}

void TextPlayback::Tap() {
    if (!active_ || finished_) return;
    autoTimer_ = 0;
    if (typing()) {
        ShowUpTo(SegmentEnd());
        return;
    }
    if (segment_ + 1 < segmentEnds_.size()) {
        ++segment_;
        if (settings_.charsPerSecond <= 0 || Skipping()) ShowUpTo(SegmentEnd());
        return;
    }
    finished_ = true;
}

bool TextPlayback::TakeSkipStopped() {
    bool was = skipStopped_;
    skipStopped_ = false;
    return was;
}

}  // namespace scenario
