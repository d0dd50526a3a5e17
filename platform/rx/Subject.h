#pragma once
// A hot stream fed by hand: every OnNext goes to the observers subscribed at that moment, in the
// order they subscribed. Widgets use one per event (a button's clicks). After OnCompleted or
// OnError the subject is finished: later values are ignored and later subscribers receive the
// same end at once.
//
// The subject owns its observer list; the Observable from AsObservable() shares it, so a stream
// handed out stays safe to subscribe to even after the subject's owner is gone (it then simply
// never delivers).

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"

namespace rx {

template <class T>
class Subject {
public:
    Subject() : state_(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) const {
        if (state_->finished) return;
        // A snapshot: observers added while delivering wait for the next value, and ones removed
        // while delivering are skipped because they are stopped.
        auto observers = state_->observers;
        for (const auto& entry : observers) entry.observer.OnNext(value);
    }
    void OnError(std::exception_ptr error) const {
        if (state_->finished) return;
        state_->finished = true;
        state_->error = error;
        auto observers = std::move(state_->observers);
        state_->observers.clear();
        for (const auto& entry : observers) entry.observer.OnError(error);
    }
    void OnCompleted() const {
        if (state_->finished) return;
        state_->finished = true;
        auto observers = std::move(state_->observers);
        state_->observers.clear();
        for (const auto& entry : observers) entry.observer.OnCompleted();
    }

    Disposable Subscribe(const Observer<T>& observer) const { return AsObservable().Subscribe(observer); }
    Disposable Subscribe(typename Observer<T>::NextFn onNext, typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted));
    }

    Observable<T> AsObservable() const {
        std::shared_ptr<State> keep = state_;
        return Observable<T>([keep](const Observer<T>& observer) { return Add(keep, observer); });
    }

    bool HasObservers() const { return !state_->observers.empty(); }
    bool IsFinished() const { return state_->finished; }

private:
    struct Entry {
        int id;
        Observer<T> observer;
    };
    struct State {
        std::vector<Entry> observers;
        int nextId = 1;
        bool finished = false;
        std::exception_ptr error;
    };

    static Disposable Add(const std::shared_ptr<State>& state, const Observer<T>& observer) {
        if (state->finished) {
            if (state->error) {
                observer.OnError(state->error);
            } else {
                observer.OnCompleted();
            }
            return Disposable();
        }
        int id = state->nextId++;
        state->observers.push_back(Entry{id, observer});
        std::weak_ptr<State> weak = state;
        return Disposable([weak, id] {
            if (auto s = weak.lock()) {
                std::erase_if(s->observers, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    std::shared_ptr<State> state_;
};

}  // namespace rx
