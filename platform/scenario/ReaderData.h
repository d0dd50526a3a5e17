#pragma once
// What the reader's side keeps across runs: the pages already read (for "skip read pages") and
// the text speed and auto pause.
//
// Kept as two files so that a page costs the same however much has been read: reader.json holds
// the settings and the read pages as of its last rewrite, reader.journal the pages read since,
// one id a line, appended. Each load folds the journal into a rewrite of reader.json, and so
// does a save once the journal has grown long. A crash can cut the journal's last line short;
// that line is ignored (the page is read again, nothing else is lost). Writes go through the
// background writer: nothing here waits for the disk.

#include <filesystem>
#include <string>
#include <unordered_set>

#include "platform/engine/BackgroundWriter.h"
#include "platform/scenario/TextPlayback.h"

namespace scenario {

class ReaderData {
public:
    // The journal is folded into reader.json once it holds this many pages.
    static constexpr std::size_t kCompactAfter = 10000;

    // <data dir>/scenario/reader.json
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir);
    // Its journal, next to it.
    static std::filesystem::path JournalPath(const std::filesystem::path& file);

    // A missing file is a first run; a damaged one is logged and read as a first run.
    void Load(const std::filesystem::path& file);
    // Hands what changed since the last load or save to `writer` (a few bytes for a page).
    void Save(const std::filesystem::path& file, engine::BackgroundWriter& writer = engine::BackgroundWriter::Shared());

    bool IsRead(const std::string& pageId) const { return read_.count(pageId) != 0; }
    void MarkRead(const std::string& pageId);
    std::size_t readCount() const { return read_.size(); }

    const PlaybackSettings& settings() const { return settings_; }
    void settings(const PlaybackSettings& value);
    bool dirty() const { return rewrite_ || !journalPending_.empty(); }

private:
    std::unordered_set<std::string> read_;
    PlaybackSettings settings_;
    std::string journalPending_;      // lines not yet handed to the writer
    std::size_t journalLines_ = 0;    // lines in the journal file (and pending)
    bool rewrite_ = false;            // reader.json must be written whole
};

}  // namespace scenario
