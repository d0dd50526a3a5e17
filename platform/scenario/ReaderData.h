#pragma once
// What the reader's side keeps across runs: the pages already read (for "skip read pages") and
// the text speed and auto pause. One small file, written atomically when it changed.

#include <filesystem>
#include <string>
#include <unordered_set>

#include "platform/scenario/TextPlayback.h"

namespace scenario {

class ReaderData {
public:
    // <data dir>/scenario/reader.json
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir);

    // A missing file is a first run; a damaged one is logged and read as a first run.
    void Load(const std::filesystem::path& file);
    // Writes only when something changed since the last load or save.
    bool Save(const std::filesystem::path& file);

    bool IsRead(const std::string& pageId) const { return read_.count(pageId) != 0; }
    void MarkRead(const std::string& pageId);
    std::size_t readCount() const { return read_.size(); }

    const PlaybackSettings& settings() const { return settings_; }
    void settings(const PlaybackSettings& value);
    bool dirty() const { return dirty_; }

private:
    std::unordered_set<std::string> read_;
    PlaybackSettings settings_;
    bool dirty_ = false;
};

}  // namespace scenario
