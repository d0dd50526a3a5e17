/*
 * Loads and saves the set of read pages and the playback settings. Load starts from nothing, takes
 * reader.json and then adds the journal's pages on top; MarkRead adds to the set and queues a
 * journal line for the next Save. Save either appends those lines or, when rewrite_ is set or the
 * journal is long, writes everything anew.
 */
#include "platform/scenario/ReaderData.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"

namespace scenario {

std::filesystem::path ReaderData::DefaultPath(const std::filesystem::path& dataDir) {
    return dataDir / "scenario" / "reader.json";
}

std::filesystem::path ReaderData::JournalPath(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    journal.replace_extension(".journal");
    return journal;
}

void ReaderData::Load(const std::filesystem::path& file) {
    read_.clear();
    settings_ = PlaybackSettings{};
    journalPending_.clear();
    journalLines_ = 0;
    rewrite_ = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        try {
            auto j = nlohmann::json::parse(buffer.str());
            // A file without "read" throws here and counts as damaged, while a missing setting
            // just keeps its default.
            for (const auto& id : j.at("read")) read_.insert(id.get<std::string>());
            settings_.charsPerSecond = std::clamp(j.value("charsPerSecond", settings_.charsPerSecond), 0.0f, 1000.0f);
            settings_.autoDelay = std::clamp(j.value("autoDelay", settings_.autoDelay), 0.0f, 30.0f);
        } catch (const std::exception& e) {
            engine::Debug::LogError("[Scenario] reader data " + file.string() + " is damaged (" + e.what() +
                                    "); starting afresh");
            // The failure may come after some ids went in, so the half-filled set is dropped as
            // well.
            read_.clear();
            settings_ = PlaybackSettings{};
        }
    }
    const auto journal = JournalPath(file);
    if (std::filesystem::is_regular_file(journal, ec)) {
        std::ifstream in(journal, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::size_t start = 0;
        // Only whole lines count: the last one may have been cut short by a crash.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            if (end > start) read_.insert(text.substr(start, end - start));
        }
        rewrite_ = !text.empty();  // fold the journal in at the first save
    }
}

void ReaderData::Save(const std::filesystem::path& file, engine::BackgroundWriter& writer) {
    if (rewrite_ || journalLines_ >= kCompactAfter) {
        std::vector<std::string> ids(read_.begin(), read_.end());
        // The set has no fixed order; sorting gives the same pages the same text.
        std::sort(ids.begin(), ids.end());
        nlohmann::json j = {{"read", ids},
                            {"charsPerSecond", settings_.charsPerSecond},
                            {"autoDelay", settings_.autoDelay}};
        // The whole set first, then the journal emptied: a crash between leaves pages in both,
        // which reads the same.
        writer.Replace(file, j.dump());
        writer.Truncate(JournalPath(file));
        journalPending_.clear();
        journalLines_ = 0;
        rewrite_ = false;
        return;
    }
    if (!journalPending_.empty()) {
        writer.Append(JournalPath(file), std::move(journalPending_));
        // A moved-from string has no promised content, so it is emptied explicitly.
        journalPending_.clear();
    }
}

void ReaderData::MarkRead(const std::string& pageId) {
    // The journal is split at newlines, so an id holding one would come back as two, and an empty
    // id would be skipped on loading.
    if (pageId.empty() || pageId.find('\n') != std::string::npos) return;
    // A page read again adds no journal line.
    if (read_.insert(pageId).second) {
        journalPending_ += pageId;
        journalPending_ += '\n';
        ++journalLines_;
    }
}

void ReaderData::settings(const PlaybackSettings& value) {
    settings_ = value;
    // The journal has no form for settings, so a change needs a full rewrite.
    rewrite_ = true;
}

}  // namespace scenario
