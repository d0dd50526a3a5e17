#pragma once
// A bag of subscriptions released together, typically a member of the component that made them.
// It disposes what it holds when it is destroyed, so no callback outlives the owner it points at.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/rx/Disposable.h"

namespace rx {

class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() { Dispose(); }
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    // After Dispose, anything added is disposed at once.
    void Add(Disposable item) {
        if (disposed_) {
            item.Dispose();
            return;
        }
        // Finished subscriptions are dropped here so a long-lived bag does not grow without end.
        std::erase_if(items_, [](const Disposable& d) { return d.IsDisposed(); });
        items_.push_back(std::move(item));
    }
    // Disposes everything and refuses (disposes) later additions.
    void Dispose() {
        disposed_ = true;
        Clear();
    }
    // Disposes everything held but stays usable.
    void Clear() {
        // Moved out first: disposing may add to or clear this bag again.
        auto items = std::move(items_);
        items_.clear();
        for (const auto& item : items) item.Dispose();
    }
    bool IsDisposed() const { return disposed_; }
    // Handles held that are not yet disposed.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& item : items_) n += item.IsDisposed() ? 0 : 1;
        return n;
    }

private:
    std::vector<Disposable> items_;
    bool disposed_ = false;
};

}  // namespace rx

namespace rx {
// Defined here because it needs the whole bag; whoever holds a bag has included this header.
inline Disposable Disposable::AddTo(CompositeDisposable& owner) const {
    owner.Add(*this);
    return *this;
}
}  // namespace rx
