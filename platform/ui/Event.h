#pragma once
// A widget event with listeners (a button's onClick, a toggle's onValueChanged). Listeners run
// in the order they were added; one that throws is logged and the others still run. Listeners
// added or removed while the event is being delivered take effect from the next delivery (a
// removed one is skipped at once).
//
// AsObservable() turns the event into a stream: subscribing adds a listener, disposing removes
// it, so stream subscribers and plain listeners hear the event in one common order.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"

namespace ui {

namespace detail {
template <class... Args>
struct EventValue;
template <>
struct EventValue<> {
    using type = rx::Unit;
};
template <class T>
struct EventValue<T> {
    using type = T;
};
}  // namespace detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    explicit Event(std::string name = "event") : state_(std::make_shared<State>()) { state_->name = std::move(name); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) { return Add(state_, std::move(listener)); }
    void RemoveListener(int id) { Remove(state_, id); }
    void RemoveAllListeners() { state_->entries.clear(); }
    int listenerCount() const { return static_cast<int>(state_->entries.size()); }

    void Invoke(Args... args) const {
        auto state = state_;            // kept alive even if a listener drops the event's owner
        auto snapshot = state->entries;  // ids and listeners as they stand now
        for (const auto& entry : snapshot) {
            bool stillThere = std::any_of(state->entries.begin(), state->entries.end(),
                                          [&](const Entry& e) { return e.id == entry.id; });
            if (!stillThere) continue;
            engine::Runtime::Guarded(state->name + " listener", [&] { (*entry.listener)(args...); });
        }
    }

    using Value = typename detail::EventValue<Args...>::type;
    rx::Observable<Value> AsObservable() const {
        std::weak_ptr<State> weak = state_;
        return rx::Observable<Value>([weak](const rx::Observer<Value>& observer) {
            auto state = weak.lock();
            if (!state) return rx::Disposable();
            int id = Add(state, [observer](Args... args) {
                if constexpr (sizeof...(Args) == 0) {
                    observer.OnNext(rx::Unit{});
                } else {
                    observer.OnNext(args...);
                }
            });
            return rx::Disposable([weak, id] {
                if (auto s = weak.lock()) Remove(s, id);
            });
        });
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> listener;
    };
    struct State {
        std::string name;
        std::vector<Entry> entries;
        int nextId = 1;
    };
    static int Add(const std::shared_ptr<State>& state, Listener listener) {
        int id = state->nextId++;
        state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    static void Remove(const std::shared_ptr<State>& state, int id) {
        std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
    }

    std::shared_ptr<State> state_;
};

}  // namespace ui
