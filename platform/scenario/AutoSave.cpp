/*
 * Turns one AutoSaveData into a JSON object and back, and keeps it in the single file given to the
 * constructor. Write stores it before returning and tells SaveHealth how it went, while WriteLater
 * hands the same text to a background writer. Read gives data back only when the format number and
 * the position are accepted; otherwise it logs the reason and tries to move the file out of the
 * way.
 */
#include "platform/scenario/AutoSave.h"

#include <fstream>
#include <sstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SaveHealth.h"

namespace scenario {

std::filesystem::path AutoSave::DefaultPath(const std::filesystem::path& dataDir) {
    return dataDir / "scenario" / "autosave.json";
}

// A path that cannot be examined counts as no save: the error goes into ec instead of being
// thrown.
bool AutoSave::Exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(file_, ec);
}

namespace {

// Read looks these keys up by name. Without "format" or "position" a load is refused; the others
// fall back to empty JSON.
nlohmann::json ToJson(const AutoSaveData& data) {
    return {{"format", AutoSave::kFormat},
            {"position", data.position.ToJson()},
            {"parameters", data.parameters},
            {"stage", data.stage.ToJson()},
            {"backlog", data.backlog},
            {"game", data.game}};
}

}  // namespace

void AutoSave::WriteLater(const AutoSaveData& data, engine::BackgroundWriter& writer) const {
    writer.Replace(file_, ToJson(data).dump());
}

void AutoSave::DeleteLater(engine::BackgroundWriter& writer) const { writer.Remove(file_); }

bool AutoSave::Write(const AutoSaveData& data) const {
    nlohmann::json j = ToJson(data);
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string error;
    int err = 0;
    if (!engine::AtomicFile::Write(file_, j.dump(), &error, &err)) {
        engine::Debug::LogError("[Scenario] automatic save " + file_.string() + " not written: " + error);
        engine::SaveHealth::ReportFailure(err, error);
        return false;
    }
    engine::SaveHealth::ReportSuccess();
    return true;
}

std::optional<AutoSaveData> AutoSave::Read() const {
    if (!Exists()) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string why;
    try {
        auto j = nlohmann::json::parse(buffer.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        auto format = j.find("format");
        // The type is tested before the value, so 1.0 and "1" are refused just as 2 is.
        if (format == j.end() || !format->is_number_integer() || *format != kFormat)
            throw std::runtime_error("unknown format");
        auto position = SavePoint::FromJson(j.at("position"));
        if (!position) throw std::runtime_error("no valid position");
        AutoSaveData data;
        data.position = *position;
        data.parameters = j.value("parameters", nlohmann::json::object());
        data.stage = Stage::FromJson(j.value("stage", nlohmann::json::object()));
        data.backlog = j.value("backlog", nlohmann::json::array());
        // Saves from before the game kept anything here have none; anything but an object is not
        // the game's.
        if (auto game = j.find("game"); game != j.end() && game->is_object()) data.game = *game;
        return data;
    } catch (const std::exception& e) {
        why = e.what();
    }
    engine::Debug::LogError("[Scenario] automatic save " + file_.string() + " is damaged (" + why +
                            "); it is ignored");
    std::error_code ec;
    // Once the file is moved, Exists() is false and the next Read returns at once without logging.
    // A failed rename is ignored, and the next Read then meets the same file.
    std::filesystem::rename(file_, engine::AtomicFile::FreeAsideName(file_), ec);
    return std::nullopt;
}

void AutoSave::Delete() const {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

}  // namespace scenario
