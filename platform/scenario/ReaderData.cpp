#include "platform/scenario/ReaderData.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SaveHealth.h"

namespace scenario {

std::filesystem::path ReaderData::DefaultPath(const std::filesystem::path& dataDir) {
    return dataDir / "scenario" / "reader.json";
}

void ReaderData::Load(const std::filesystem::path& file) {
    read_.clear();
    settings_ = PlaybackSettings{};
    dirty_ = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(buffer.str());
        for (const auto& id : j.at("read")) read_.insert(id.get<std::string>());
        settings_.charsPerSecond = std::clamp(j.value("charsPerSecond", settings_.charsPerSecond), 0.0f, 1000.0f);
        settings_.autoDelay = std::clamp(j.value("autoDelay", settings_.autoDelay), 0.0f, 30.0f);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[Scenario] reader data " + file.string() + " is damaged (" + e.what() +
                                "); starting afresh");
        read_.clear();
        settings_ = PlaybackSettings{};
    }
}

bool ReaderData::Save(const std::filesystem::path& file) {
    if (!dirty_) return true;
    std::vector<std::string> ids(read_.begin(), read_.end());
    std::sort(ids.begin(), ids.end());
    nlohmann::json j = {{"read", ids},
                        {"charsPerSecond", settings_.charsPerSecond},
                        {"autoDelay", settings_.autoDelay}};
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    int err = 0;
    if (!engine::AtomicFile::Write(file, j.dump(), &error, &err)) {
        engine::Debug::LogError("[Scenario] reader data " + file.string() + " not written: " + error);
        engine::SaveHealth::ReportFailure(err, error);
        return false;
    }
    dirty_ = false;
    engine::SaveHealth::ReportSuccess();
    return true;
}

void ReaderData::MarkRead(const std::string& pageId) {
    if (read_.insert(pageId).second) dirty_ = true;
}

void ReaderData::settings(const PlaybackSettings& value) {
    settings_ = value;
    dirty_ = true;
}

}  // namespace scenario
