#pragma once
// The receiving end of a stream: three callbacks and the rule that nothing arrives after an end
// (OnError or OnCompleted) or after the subscription was disposed.
//
// A callback that throws is caught here, logged as an error, and ends that subscription (its
// source is disposed), so a broken handler neither stops the frame nor fires again and again.
// An OnError that nobody handles is logged the same way.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/rx/Disposable.h"

namespace rx {

namespace detail {

inline constexpr const char* kCallbackFailed = "A stream callback threw; its subscription ends: ";
inline constexpr const char* kErrorUnhandled = "A stream ended with an error nobody handled: ";

inline std::string DescribeError(const std::exception_ptr& error) {
    if (!error) return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

inline void LogError(const char* prefix, const std::exception_ptr& error) {
    engine::Debug::LogError(std::string(prefix) + DescribeError(error));
}

// Runs `call`; true when it returned normally, false (after logging) when it threw.
template <class F>
bool Guard(F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        LogError(kCallbackFailed, std::current_exception());
        return false;
    }
}

}  // namespace detail

template <class T>
class Observer {
public:
    using NextFn = std::function<void(const T&)>;
    using ErrorFn = std::function<void(std::exception_ptr)>;
    using CompletedFn = std::function<void()>;

    // An observer that ignores everything.
    Observer() = default;
    explicit Observer(NextFn onNext, ErrorFn onError = {}, CompletedFn onCompleted = {})
        : state_(std::make_shared<State>()) {
        state_->next = std::move(onNext);
        state_->error = std::move(onError);
        state_->completed = std::move(onCompleted);
    }

    void OnNext(const T& value) const {
        if (IsStopped()) return;
        auto s = state_;  // the callback may drop every other reference to this observer
        ++s->depth;
        bool ok = detail::Guard([&] {
            if (s->next) s->next(value);
        });
        --s->depth;
        if (!ok) {
            Stop(s);
        } else if (s->stopped) {
            ReleaseIfIdle(s);
        }
    }

    void OnError(std::exception_ptr error) const {
        if (IsStopped()) return;
        auto s = state_;
        s->stopped = true;
        ++s->depth;
        if (s->error) {
            detail::Guard([&] { s->error(error); });
        } else {
            detail::LogError(detail::kErrorUnhandled, error);
        }
        --s->depth;
        Stop(s);
    }

    void OnCompleted() const {
        if (IsStopped()) return;
        auto s = state_;
        s->stopped = true;
        ++s->depth;
        detail::Guard([&] {
            if (s->completed) s->completed();
        });
        --s->depth;
        Stop(s);
    }

    // True once the stream ended or the subscription was disposed; sources may poll it to stop
    // producing early.
    bool IsStopped() const { return !state_ || state_->stopped; }

    // Ends the subscription from the receiving side: nothing more is delivered and the sources
    // this observer is subscribed to are disposed.
    void Dispose() const {
        if (state_) Stop(state_);
    }

    // The handle that ends this observer's subscription. It reads as disposed as soon as the
    // stream ended too, so bags and AddTo can drop it; it holds the observer only weakly, so a
    // handle kept by the subscriber never keeps a dead stream's callbacks alive.
    Disposable Handle() const {
        if (!state_) return Disposable();
        if (!state_->handle) {
            std::weak_ptr<State> weak = state_;
            state_->handle = Disposable([weak] {
                if (auto s = weak.lock()) Stop(s);
            });
            if (state_->stopped) state_->handle->Dispose();
        }
        return *state_->handle;
    }

    // The subscription feeding this observer; disposed with it (at once when already stopped).
    void AttachUpstream(Disposable upstream) const {
        if (IsStopped()) {
            upstream.Dispose();
            return;
        }
        state_->upstream.push_back(std::move(upstream));
    }

private:
    struct State {
        NextFn next;
        ErrorFn error;
        CompletedFn completed;
        std::vector<Disposable> upstream;
        std::optional<Disposable> handle;
        bool stopped = false;
        int depth = 0;  // callbacks running right now; they are released only when idle
    };

    static void Stop(const std::shared_ptr<State>& s) {
        s->stopped = true;
        if (s->handle) s->handle->Dispose();
        auto upstream = std::move(s->upstream);
        s->upstream.clear();
        for (const auto& d : upstream) d.Dispose();
        ReleaseIfIdle(s);
    }
    // Drops the callbacks (and whatever they captured) once none of them is on the stack, which
    // also breaks the reference cycles a chain of operators builds.
    static void ReleaseIfIdle(const std::shared_ptr<State>& s) {
        if (s->depth > 0) return;
        NextFn next = std::move(s->next);
        ErrorFn error = std::move(s->error);
        CompletedFn completed = std::move(s->completed);
        s->next = nullptr;
        s->error = nullptr;
        s->completed = nullptr;
    }

    std::shared_ptr<State> state_;
};

}  // namespace rx
