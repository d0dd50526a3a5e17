#pragma once
// A value that can be watched: a subscriber receives the current value at once, then every
// change. Value(v) notifies only when the new value differs (for types that can be compared;
// others always notify); SetValueAndForceNotify(v) notifies even when it does not.
//
// Subscribers are told in the order they subscribed. A value set from inside a subscriber's
// callback is delivered to everyone at once, before the outer delivery goes on.

#include <concepts>
#include <utility>

#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"
#include "platform/rx/Subject.h"

namespace rx {

template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : state_(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return state_->value; }
    void Value(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (state_->value == value) return;
        }
        SetValueAndForceNotify(std::move(value));
    }
    void SetValueAndForceNotify(T value) {
        state_->value = std::move(value);
        // A copy: a subscriber may set the value again while this one is being delivered.
        T current = state_->value;
        state_->changes.OnNext(current);
    }

    Disposable Subscribe(const Observer<T>& observer) const { return AsObservable().Subscribe(observer); }
    Disposable Subscribe(typename Observer<T>::NextFn onNext, typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted));
    }

    // The current value on subscription, then the changes. Read-only: it cannot set the value.
    Observable<T> AsObservable() const {
        std::shared_ptr<State> keep = state_;
        return Observable<T>([keep](const Observer<T>& observer) {
            // Subscribed before the current value goes out, so a change made by the subscriber
            // while it receives that value reaches it too.
            Disposable changes = keep->changes.Subscribe(Observer<T>(
                [observer](const T& v) { observer.OnNext(v); }, [observer](std::exception_ptr e) { observer.OnError(e); },
                [observer] { observer.OnCompleted(); }));
            T current = keep->value;
            observer.OnNext(current);
            return changes;
        });
    }

    bool HasObservers() const { return state_->changes.HasObservers(); }

private:
    struct State {
        T value{};
        Subject<T> changes;
    };
    std::shared_ptr<State> state_;
};

}  // namespace rx
