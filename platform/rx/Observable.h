#pragma once
// Main-thread reactive streams: a value, a click, a finished fade, a timer, each delivered to
// whoever subscribed, through a chain of small operators.
//
//   // React to the first click only, for as long as this component's object lives:
//   button->OnClickAsObservable()
//       .First()
//       .Subscribe([this](rx::Unit) { Close(); })
//       .AddTo(this);
//
//   // Show a dialog, then wait for its yes button:
//   Dialog::ShowAsObservable(canvas, "确定吗？", "是", "否")
//       .SelectMany([](Dialog* d) { return d->OnClickYesAsObservable(); })
//       .Subscribe([](rx::Unit) { Restart(); });
//
//   // Fade in, change the scene, fade out, as one chain nobody needs to keep:
//   fader->FadeIn(0.5f).ContinueWith([=](float) { Load(); return fader->FadeOut(0.5f); })
//       .Subscribe([](float) {});
//
//   // Five seconds of game time, dropped when the screen goes:
//   rx::Timer(5).Subscribe([](std::int64_t) { AdManager::CanShowInterstital(true); }).AddTo(this);
//
// Streams are cold unless a class says otherwise (Subject, ReactiveProperty): every Subscribe
// runs the source anew. Subscribe returns a Disposable; disposing it stops delivery at once and
// releases the source (a timer never fires, a routine stops). Keeping the handle is optional:
// a subscription nobody disposes lives until its stream ends.
//
// Exceptions: a selector, predicate or side effect of an operator that throws turns into
// OnError downstream; a subscriber's own callback that throws is logged as an error and ends
// that subscription (see Observer.h). Everything runs on the main thread; nothing is locked.

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/Observer.h"
#include "platform/rx/Unit.h"

namespace rx {

template <class T>
class Observable;

namespace detail {
template <class X>
struct IsObservable : std::false_type {};
template <class U>
struct IsObservable<Observable<U>> : std::true_type {};

inline constexpr const char* kFirstOfEmpty = "First: the stream ended without a value";
inline constexpr const char* kNegativeTake = "Take: the count must not be negative";
}  // namespace detail

template <class T>
class Observable {
public:
    using value_type = T;
    // Connects an observer to the source; returns what releases the source again.
    using SubscribeFn = std::function<Disposable(const Observer<T>&)>;

    // A stream that never delivers anything.
    Observable() = default;
    explicit Observable(SubscribeFn subscribe)
        : subscribe_(std::make_shared<const SubscribeFn>(std::move(subscribe))) {}
    static Observable Create(SubscribeFn subscribe) { return Observable(std::move(subscribe)); }

    Disposable Subscribe(const Observer<T>& observer) const {
        if (subscribe_ && *subscribe_) {
            // The source may end the stream before it returns (Return, First of a hot value):
            // AttachUpstream then releases the source at once.
            observer.AttachUpstream((*subscribe_)(observer));
        }
        return observer.Handle();
    }
    Disposable Subscribe(typename Observer<T>::NextFn onNext,
                         typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return Subscribe(Observer<T>(std::move(onNext), std::move(onError), std::move(onCompleted)));
    }

    Observable AsObservable() const { return *this; }

    // Each value mapped through `selector`.
    template <class F>
    auto Select(F selector) const {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        Observable self = *this;
        return Observable<U>([self, selector](const Observer<U>& down) {
            return self.Subscribe(Observer<T>(
                [down, selector](const T& value) {
                    std::optional<U> mapped;
                    try {
                        mapped.emplace(selector(value));
                    } catch (...) {
                        down.OnError(std::current_exception());
                        return;
                    }
                    down.OnNext(*mapped);
                },
                [down](std::exception_ptr e) { down.OnError(e); }, [down] { down.OnCompleted(); }));
        });
    }

    // Only the values for which `predicate` holds.
    template <class F>
    Observable Where(F predicate) const {
        Observable self = *this;
        return Observable([self, predicate](const Observer<T>& down) {
            return self.Subscribe(Observer<T>(
                [down, predicate](const T& value) {
                    bool pass = false;
                    try {
                        pass = predicate(value);
                    } catch (...) {
                        down.OnError(std::current_exception());
                        return;
                    }
                    if (pass) down.OnNext(value);
                },
                [down](std::exception_ptr e) { down.OnError(e); }, [down] { down.OnCompleted(); }));
        });
    }

    // Every value starts the stream `selector(value)`; their values are merged in arrival order.
    // Ends when this stream and every started one have ended; the first error ends it all.
    template <class F>
    auto SelectMany(F selector) const {
        using Inner = std::decay_t<std::invoke_result_t<F&, const T&>>;
        static_assert(detail::IsObservable<Inner>::value, "SelectMany: the selector must return an Observable");
        using U = typename Inner::value_type;
        Observable self = *this;
        return Observable<U>([self, selector](const Observer<U>& down) {
            struct Merge {
                std::map<int, Disposable> inner;
                int nextId = 0;
                bool outerDone = false;
                void CompleteIfDone(const Observer<U>& d) {
                    if (outerDone && inner.empty()) d.OnCompleted();
                }
            };
            auto merge = std::make_shared<Merge>();
            std::weak_ptr<Merge> weak = merge;
            Disposable outer = self.Subscribe(Observer<T>(
                [down, selector, weak](const T& value) {
                    std::optional<Inner> next;
                    try {
                        next.emplace(selector(value));
                    } catch (...) {
                        down.OnError(std::current_exception());
                        return;
                    }
                    auto m = weak.lock();
                    if (!m) return;
                    int id = m->nextId++;
                    m->inner.emplace(id, Disposable());
                    Disposable sub = next->Subscribe(Observer<U>(
                        [down](const U& v) { down.OnNext(v); },
                        [down](std::exception_ptr e) { down.OnError(e); },
                        [down, weak, id] {
                            if (auto mm = weak.lock()) {
                                mm->inner.erase(id);
                                mm->CompleteIfDone(down);
                            }
                        }));
                    // The inner stream may have ended (and erased its slot) while subscribing.
                    if (auto it = m->inner.find(id); it != m->inner.end()) {
                        it->second = sub;
                    } else {
                        sub.Dispose();
                    }
                },
                [down](std::exception_ptr e) { down.OnError(e); },
                [down, weak] {
                    if (auto m = weak.lock()) {
                        m->outerDone = true;
                        m->CompleteIfDone(down);
                    }
                }));
            return Disposable([merge, outer] {
                outer.Dispose();
                auto inner = std::move(merge->inner);
                merge->inner.clear();
                for (auto& [id, d] : inner) d.Dispose();
            });
        });
    }
    // Every value starts `other` (the value itself is not used).
    template <class U>
    Observable<U> SelectMany(Observable<U> other) const {
        return SelectMany([other](const T&) { return other; });
    }

    // When this stream ends, continues with `selector(last value)`. A stream that ends without a
    // value just ends.
    template <class F>
    auto ContinueWith(F selector) const {
        using Next = std::decay_t<std::invoke_result_t<F&, const T&>>;
        static_assert(detail::IsObservable<Next>::value, "ContinueWith: the selector must return an Observable");
        using U = typename Next::value_type;
        Observable self = *this;
        return Observable<U>([self, selector](const Observer<U>& down) {
            struct Chain {
                std::optional<T> last;
                Disposable second;
                bool disposed = false;
            };
            auto chain = std::make_shared<Chain>();
            std::weak_ptr<Chain> weak = chain;
            Disposable first = self.Subscribe(Observer<T>(
                [weak](const T& value) {
                    if (auto c = weak.lock()) c->last = value;
                },
                [down](std::exception_ptr e) { down.OnError(e); },
                [down, selector, weak] {
                    auto c = weak.lock();
                    if (!c) return;
                    if (!c->last) {
                        down.OnCompleted();
                        return;
                    }
                    std::optional<Next> next;
                    try {
                        next.emplace(selector(*c->last));
                    } catch (...) {
                        down.OnError(std::current_exception());
                        return;
                    }
                    c->second = next->Subscribe(Observer<U>([down](const U& v) { down.OnNext(v); },
                                                            [down](std::exception_ptr e) { down.OnError(e); },
                                                            [down] { down.OnCompleted(); }));
                    // Disposed while the second stream was starting up: release it too.
                    if (c->disposed) c->second.Dispose();
                }));
            return Disposable([chain, first] {
                chain->disposed = true;
                first.Dispose();
                chain->second.Dispose();
            });
        });
    }
    template <class U>
    Observable<U> ContinueWith(Observable<U> other) const {
        return ContinueWith([other](const T&) { return other; });
    }

    // The first value, then the end. A stream that ends empty ends with an error instead.
    Observable First() const {
        Observable self = *this;
        return Observable([self](const Observer<T>& down) {
            return self.Subscribe(Observer<T>(
                [down](const T& value) {
                    down.OnNext(value);
                    down.OnCompleted();
                },
                [down](std::exception_ptr e) { down.OnError(e); },
                [down] { down.OnError(std::make_exception_ptr(std::runtime_error(detail::kFirstOfEmpty))); }));
        });
    }
    // The first value for which `predicate` holds, then the end.
    template <class F>
    Observable First(F predicate) const {
        return Where(std::move(predicate)).First();
    }

    // At most `count` values, then the end. Take(0) ends at once without subscribing to the
    // source; a negative count is a programming error (std::invalid_argument).
    Observable Take(int count) const {
        if (count < 0) throw std::invalid_argument(detail::kNegativeTake);
        Observable self = *this;
        return Observable([self, count](const Observer<T>& down) {
            if (count == 0) {
                down.OnCompleted();
                return Disposable();
            }
            auto remaining = std::make_shared<int>(count);
            return self.Subscribe(Observer<T>(
                [down, remaining](const T& value) {
                    if (*remaining <= 0) return;
                    --*remaining;
                    down.OnNext(value);
                    if (*remaining == 0) down.OnCompleted();
                },
                [down](std::exception_ptr e) { down.OnError(e); }, [down] { down.OnCompleted(); }));
        });
    }

    // Runs side effects as values and ends pass through, before they reach the subscriber.
    Observable Do(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                  std::function<void()> onCompleted = {}) const {
        Observable self = *this;
        return Observable([self, onNext, onError, onCompleted](const Observer<T>& down) {
            return self.Subscribe(Observer<T>(
                [down, onNext](const T& value) {
                    if (onNext) {
                        try {
                            onNext(value);
                        } catch (...) {
                            down.OnError(std::current_exception());
                            return;
                        }
                    }
                    down.OnNext(value);
                },
                [down, onError](std::exception_ptr e) {
                    if (onError) {
                        try {
                            onError(e);
                        } catch (...) {
                            down.OnError(std::current_exception());
                            return;
                        }
                    }
                    down.OnError(e);
                },
                [down, onCompleted] {
                    if (onCompleted) {
                        try {
                            onCompleted();
                        } catch (...) {
                            down.OnError(std::current_exception());
                            return;
                        }
                    }
                    down.OnCompleted();
                }));
        });
    }

private:
    std::shared_ptr<const SubscribeFn> subscribe_;
};

// One value, then the end, at once on subscription.
template <class T>
Observable<std::decay_t<T>> Return(T&& value) {
    using V = std::decay_t<T>;
    return Observable<V>([v = V(std::forward<T>(value))](const Observer<V>& o) {
        o.OnNext(v);
        o.OnCompleted();
        return Disposable();
    });
}

// The end, at once on subscription.
template <class T>
Observable<T> Empty() {
    return Observable<T>([](const Observer<T>& o) {
        o.OnCompleted();
        return Disposable();
    });
}

}  // namespace rx
