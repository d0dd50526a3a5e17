/*
 * Appends each recorded call to the file object and, having nothing to repair, answers a fix with
 * Available from the task thread.
 */
#include "platform/firebase/JsonLinesAnalyticsClient.h"

namespace firebase {

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::filesystem::path file) : lines_(std::move(file), "[Firebase]") {}

void JsonLinesAnalyticsClient::FixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Recorded before the job is queued, so this record comes ahead of anything the completion
    // logs.
    Record({{"call", "fixDependencies"}});
    tasks_.Run([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void JsonLinesAnalyticsClient::Record(nlohmann::json record) { lines_.Append(std::move(record)); }

}  // namespace firebase
