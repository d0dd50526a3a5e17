/*
 * Simulates a dependency check whose answer changes once a fix has run. A fix goes straight to the
 * task thread or, while hold_ is set, waits in held_ until CompleteFixes() releases it. The job
 * sets fixed_, which decides between the two answers given at construction.
 */
#include "platform/firebase/FakeAnalyticsClient.h"

namespace firebase {

FakeAnalyticsClient::FakeAnalyticsClient(DependencyStatus status, DependencyStatus afterFix)
    : status_(status), afterFix_(afterFix) {}

DependencyStatus FakeAnalyticsClient::CheckDependencies() {
    // The wait below is skipped on the worker: a completion that checks again is itself the
    // running job, so waiting for idle would never end.
    ++checks_;
    // A check after a fix sees its outcome, as it would on a device.
    if (!tasks_.IsWorkerThread()) tasks_.WaitIdle();
    return fixed_ ? afterFix_ : status_;
}

void FakeAnalyticsClient::FixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++fixes_;
    if (hold_) {
        held_.push_back(std::move(done));
        return;
    }
    tasks_.Run([this, done = std::move(done)] {
        // Set before the completion runs, so a check made inside it already gets afterFix_.
        fixed_ = true;
        fixOnTaskThread_ = tasks_.IsWorkerThread();
        if (done) done(afterFix_);
    });
}

void FakeAnalyticsClient::CompleteFixes() {
    auto held = std::move(held_);
    held_.clear();
    // Holding is switched off while the fixes are handed over; otherwise FixDependenciesAsync()
    // would put each one straight back into held_.
    const bool hold = hold_;
    hold_ = false;
    for (auto& done : held) {
        --fixes_;  // counted when it was asked for
        FixDependenciesAsync(std::move(done));
    }
    hold_ = hold;
}

std::vector<nlohmann::json> FakeAnalyticsClient::RecordsOf(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : records_) {
        if (r.value("call", "") == call) out.push_back(r);
    }
    return out;
}

}  // namespace firebase
