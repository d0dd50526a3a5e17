/*
 * Sends game events to Firebase Analytics and brings the service up in Start. If the dependencies
 * are available, setup happens at once; otherwise a fix is started, and AfterFix checks again on
 * the main thread before setting up or logging an error. Setup ends by raising the flag that
 * observers wait for.
 */
#include "analytics/FirebaseManager.h"

#include <chrono>

#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/firebase/AnalyticsClient.h"
#include "platform/firebase/FirebaseAnalytics.h"

using firebase::DependencyStatus;
using firebase::FirebaseAnalytics;

void FirebaseManager::WatchAd(const std::string& placement, const std::string& action) {
    FirebaseAnalytics::LogEvent(kEventWatchAd, {{kParameterWatchPlace, placement}, {kParameterWatchAction, action}});
}

void FirebaseManager::StartChapter(std::int32_t chapterNumber, const std::string& chapterName) {
    // The chapter number is widened explicitly to the 64-bit integer that the parameter is given
    // as.
    FirebaseAnalytics::LogEvent(firebase::kEventLevelStart, {{firebase::kParameterLevel, std::int64_t{chapterNumber}},
                                                             {firebase::kParameterLevelName, chapterName}});
}

void FirebaseManager::EndChapter(std::int32_t chapterNumber, const std::string& chapterName) {
    FirebaseAnalytics::LogEvent(firebase::kEventLevelEnd, {{firebase::kParameterLevel, std::int64_t{chapterNumber}},
                                                           {firebase::kParameterLevelName, chapterName}});
}

void FirebaseManager::Start() {
    _dependencyStatus = FirebaseAnalytics::CheckDependencies();
    if (_dependencyStatus == DependencyStatus::Available) {
        InitializeFirebase();
        return;
    }
    // The fix completes on the library's task thread; everything after it is main-thread state
    // (this component, its stream, the log), so it goes back through the main-thread queue. A
    // manager whose scene has gone by then has nothing left to set up.
    engine::Ref<FirebaseManager> self(this);
    FirebaseAnalytics::FixDependenciesAsync([self](DependencyStatus) {
        engine::MainThreadQueue::Post([self] {
            // The Ref is tested here, on the main thread and just before use, since the scene may
            // end while the task is queued.
            if (self) self->AfterFix();
        });
    });
}

void FirebaseManager::AfterFix() {
    // The status handed to the fix's callback is ignored; a fresh check decides, and its result is
    // what dependencyStatus() then returns.
    _dependencyStatus = FirebaseAnalytics::CheckDependencies();
    if (_dependencyStatus == DependencyStatus::Available) {
        InitializeFirebase();
    } else {
        engine::Debug::LogError(std::string(kUnresolved) + firebase::DependencyStatusName(_dependencyStatus));
    }
}

void FirebaseManager::InitializeFirebase() {
    // Setup runs once for each manager; a later call would repeat the settings and notify the
    // observers again.
    if (_firebaseInitialized.Value()) return;
    engine::Debug::Log(kEnablingCollection);
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    engine::Debug::Log(kSetUserProperties);
    FirebaseAnalytics::SetMinimumSessionDuration(std::chrono::seconds(10));
    FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
    // Comes last, so that whoever reacts to the flag finds collection and the session times
    // already set.
    _firebaseInitialized.SetValueAndForceNotify(true);
}
