#pragma once
// Firebase Analytics for tests: answers the dependency check as told, runs the fix on a real task
// thread, and keeps every other call as its JSON record, in order.

#include <string>
#include <vector>

#include "platform/firebase/AnalyticsRecorder.h"
#include "platform/firebase/TaskThread.h"

namespace firebase {

class FakeAnalyticsClient : public AnalyticsRecorder {
public:
    // What the check answers before any fix, and after a fix has run.
    explicit FakeAnalyticsClient(DependencyStatus status = DependencyStatus::Available,
                                 DependencyStatus afterFix = DependencyStatus::Available);

    DependencyStatus CheckDependencies() override;
    void FixDependenciesAsync(std::function<void(DependencyStatus)> done) override;

    // Held fixes wait, untouched, until CompleteFixes hands them to the task thread, so that a
    // test can change the world between a fix's start and its end.
    void HoldFixes(bool hold) { hold_ = hold; }
    void CompleteFixes();
    // Blocks until every fix handed to the task thread has run its completion there.
    void WaitForTasks() { tasks_.WaitIdle(); }
    int checks() const { return checks_; }
    int fixes() const { return fixes_; }
    // Whether the last fix's completion ran on the task thread (not the caller's).
    bool fixCompletedOnTaskThread() const { return fixOnTaskThread_; }

    const std::vector<nlohmann::json>& records() const { return records_; }
    // The records of one call ("collection", "minimumSessionDuration", "event", ...).
    std::vector<nlohmann::json> RecordsOf(const std::string& call) const;

protected:
    void Record(nlohmann::json record) override { records_.push_back(std::move(record)); }

private:
    DependencyStatus status_;
    DependencyStatus afterFix_;
    bool fixed_ = false;  // written on the task thread, read after WaitForTasks
    int checks_ = 0;
    int fixes_ = 0;
    bool fixOnTaskThread_ = false;
    bool hold_ = false;
    std::vector<std::function<void(DependencyStatus)>> held_;
    std::vector<nlohmann::json> records_;
    TaskThread tasks_;  // last: joined before the rest goes
};

}  // namespace firebase
