#pragma once
// The automatic save: written at every page so that "continue" resumes where the reader left.
// Written atomically (a crash leaves the previous save whole); a damaged file is logged, kept
// aside as <file>.corrupt, and read as no save at all.

#include <filesystem>
#include <optional>

#include "platform/engine/BackgroundWriter.h"
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scenario/SavePoint.h"
#include "platform/scenario/Stage.h"

namespace scenario {

struct AutoSaveData {
    SavePoint position;
    nlohmann::json parameters = nlohmann::json::object();
    Stage stage;
    nlohmann::json backlog = nlohmann::json::array();
    // What the game keeps beside the story at this page (an object; its own business).
    nlohmann::json game = nlohmann::json::object();
};

class AutoSave {
public:
    static constexpr int kFormat = 1;
    explicit AutoSave(std::filesystem::path file) : file_(std::move(file)) {}
    // <data dir>/scenario/autosave.json
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir);

    const std::filesystem::path& file() const { return file_; }
    bool Exists() const;
    // False, with an error logged, when the file could not be written; the old one is kept.
    bool Write(const AutoSaveData& data) const;
    // The same save handed to the background writer: the page does not wait for the disk, and a
    // newer page's save replaces one not yet written.
    void WriteLater(const AutoSaveData& data, engine::BackgroundWriter& writer) const;
    void DeleteLater(engine::BackgroundWriter& writer) const;
    std::optional<AutoSaveData> Read() const;
    void Delete() const;

private:
    std::filesystem::path file_;
};

}  // namespace scenario
