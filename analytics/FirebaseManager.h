#pragma once
// Reports chapter starts and ends and the player's advertisement choices to Firebase Analytics,
// and brings the service up when its scene starts. The reports are static and fire-and-forget:
// they need no instance and may be sent before the service is up (the client library decides
// what becomes of them).

#include <cstdint>
#include <string>

#include "game/state/SceneSingleton.h"
#include "platform/firebase/DependencyStatus.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"

class FirebaseManager : public SceneSingleton<FirebaseManager> {
public:
    static constexpr const char* kEventWatchAd = "EventWatchAd";
    static constexpr const char* kParameterWatchPlace = "WatchPlace";
    static constexpr const char* kParameterWatchAction = "WatchAction";
    static constexpr const char* kEnablingCollection = "Enabling data collection.";
    static constexpr const char* kSetUserProperties = "Set user properties.";
    static constexpr const char* kUnresolved = "Could not resolve all Firebase dependencies: ";

    static void WatchAd(const std::string& placement, const std::string& action);
    static void StartChapter(std::int32_t chapterNumber, const std::string& chapterName);
    static void EndChapter(std::int32_t chapterNumber, const std::string& chapterName);

    // True once the service has been set up (never false again).
    rx::Observable<bool> InitializAsObservable() const { return _firebaseInitialized.AsObservable(); }
    firebase::DependencyStatus dependencyStatus() const { return _dependencyStatus; }

    void Start() override;

private:
    void InitializeFirebase();
    void AfterFix();

    firebase::DependencyStatus _dependencyStatus = firebase::DependencyStatus::UnavailableOther;
    rx::ReactiveProperty<bool> _firebaseInitialized{false};
};
