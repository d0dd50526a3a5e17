/*
 * Answers the receiver's questions from public fields that a test sets, and records its requests
 * instead of carrying them out. A load request leaves an entry in loads and its failure callback
 * in pendingFailure, and nothing more happens until the test calls FailLoad. No method changes
 * loading, so a test that wants a load to succeed sets the field itself. End listeners are
 * likewise kept until EndScenario calls them.
 */
#pragma once
// A scenario engine link that writes down what the receiver asks of it and lets the test decide
// how loads end.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/scenario/ScenarioEngineLink.h"

class FakeScenarioLink : public ScenarioEngineLink {
public:
    std::vector<std::string> loads;  // "cached" / "download", in order
    // Holds the latest request's callback alone: a second load replaces the first one's. Empty
    // when no failure is pending.
    std::function<void()> pendingFailure;
    bool loading = true;
    bool canDownload = true;
    std::string problem;
    bool trigger = false;
    bool loadingView = false;
    bool titleOpen = false;
    // A test declares a parameter by inserting its name here beforehand, which is what
    // HasParameter looks for.
    std::map<std::string, std::string> parameters;  // declared names and their texts
    std::vector<std::pair<int, std::function<void()>>> endListeners;

    // Ends the last load with its failure callback.
    void FailLoad() {
        // The callback is taken out and the field cleared before the call, so a callback that
        // starts another load can store a new one without losing it. A second FailLoad with
        // nothing pending does nothing.
        auto fail = std::move(pendingFailure);
        pendingFailure = nullptr;
        if (fail) fail();
    }
    void EndScenario() {
        // Works on a copy, because a listener may add or remove listeners while it runs and that
        // would invalidate the loop. One removed during the round is still called in that round.
        auto listeners = endListeners;
        for (auto& l : listeners) l.second();
    }

    bool IsLoading() const override { return loading; }
    void LoadCachedManifest(std::function<void()> onFailed) override {
        loads.push_back("cached");
        pendingFailure = std::move(onFailed);
    }
    void LoadDownload(std::function<void()> onFailed) override {
        loads.push_back("download");
        pendingFailure = std::move(onFailed);
    }
    bool CanDownload() const override { return canDownload; }
    std::string LoadProblem() const override { return problem; }
    bool IsInputTrigCustom() const override { return trigger; }
    void IsInputTrigCustom(bool value) override { trigger = value; }
    bool IsLoadingViewActive() const override { return loadingView; }
    void OpenTitle() override { titleOpen = true; }
    void CloseTitle() override { titleOpen = false; }
    bool HasParameter(const std::string& name) const override { return parameters.count(name) > 0; }
    bool SetParameter(const std::string& name, const std::string& text) override {
        // Stores the text even for a name that was not there, which from then on counts as
        // declared.
        parameters[name] = text;
        return true;
    }
    int AddEndScenarioListener(std::function<void()> listener) override {
        // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
        // listener.
        endListeners.emplace_back(++nextId_, std::move(listener));
        return nextId_;
    }
    void RemoveEndScenarioListener(int id) override {
        // An id that is not in the list removes nothing.
        std::erase_if(endListeners, [id](const auto& l) { return l.first == id; });
    }

private:
    int nextId_ = 0;
};
