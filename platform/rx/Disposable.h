#pragma once
// Handle to a subscription (or any resource) that can be released once. Copies share one state:
// disposing any copy disposes them all. Dropping the handle does NOT dispose: a subscription that
// nobody keeps runs until its stream ends, which is how fire-and-forget chains work.

#include <functional>
#include <memory>
#include <utility>

namespace engine {
class Component;
}

namespace rx {

class CompositeDisposable;

class Disposable {
public:
    // An empty handle: disposing it does nothing, it reads as disposed.
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose)
        : state_(std::make_shared<State>(State{std::move(onDispose), false})) {}

    static Disposable Empty() { return {}; }

    // Runs the release action the first time; later calls do nothing.
    void Dispose() const {
        if (!state_ || state_->disposed) return;
        state_->disposed = true;
        // Moved out first: the action may drop the last other copy of this handle.
        auto action = std::move(state_->onDispose);
        state_->onDispose = nullptr;
        if (action) action();
    }
    bool IsDisposed() const { return !state_ || state_->disposed; }

    // Disposes this handle when `component`'s game object is destroyed; at once when the object
    // is already destroyed or about to be. Throws std::invalid_argument for a null component.
    Disposable AddTo(engine::Component* component) const;
    // Hands the handle to `owner`, which disposes it with the others.
    Disposable AddTo(CompositeDisposable& owner) const;

private:
    struct State {
        std::function<void()> onDispose;
        bool disposed = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace rx
