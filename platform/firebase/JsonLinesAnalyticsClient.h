#pragma once
// The desktop's Firebase Analytics: its dependencies are always there, and every call is appended
// as one JSON line (with the wall-clock time) to a file, by default
// <data dir>/analytics/firebase.jsonl, so that a user can read what would have been sent.

#include <filesystem>

#include "platform/engine/JsonLinesFile.h"
#include "platform/firebase/AnalyticsRecorder.h"
#include "platform/firebase/TaskThread.h"

namespace firebase {

class JsonLinesAnalyticsClient : public AnalyticsRecorder {
public:
    explicit JsonLinesAnalyticsClient(std::filesystem::path file);
    const std::filesystem::path& file() const { return lines_.file(); }

    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    void FixDependenciesAsync(std::function<void(DependencyStatus)> done) override;

protected:
    void Record(nlohmann::json record) override;

private:
    engine::JsonLinesFile lines_;
    TaskThread tasks_;      // last: joined before the rest goes
};

}  // namespace firebase
