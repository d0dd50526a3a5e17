/*
 * Provides a component that writes down its lifecycle calls, so tests can compare their order as
 * plain strings. Several recorders can share one journal, which then shows the order between
 * objects as well. The journal is held by pointer and is still written to during teardown, so it
 * must outlive the runtime that owns the components.
 */
#pragma once
// Small helpers shared by the engine's tests.

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace enginetest {

// Records every lifecycle call as "<tag>.<call>" into a shared journal.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
    std::vector<std::string>* journal = nullptr;
    std::string tag;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const std::string& call) {
        // Without a tag the object's name is looked up at each call, so "a" yields "a.Start". A
        // null journal turns recording off.
        if (journal) journal->push_back((tag.empty() ? name() : tag) + "." + call);
    }
};

// Takes the journal by reference, so recorders added here always record. Leaving out the tag
// labels entries with the object's name.
inline Recorder* AddRecorder(engine::GameObject* go, std::vector<std::string>& journal, std::string tag = {}) {
    return go->AddComponent<Recorder>(&journal, std::move(tag));
}

}  // namespace enginetest
