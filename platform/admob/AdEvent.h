#pragma once
// An event of the ad client (loaded, failed to load, opening, closed ...). Handlers run in the
// order they were added, on the main thread; one that throws is logged and the others still run.
// Handlers added or removed while the event is raised take effect from the next raise.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"

namespace admob {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    explicit AdEvent(std::string name = "AdEvent") : name_(std::move(name)) {}
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    // Returns an id for Remove.
    int Add(Handler handler) {
        int id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    int count() const { return static_cast<int>(handlers_.size()); }

    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (const auto& entry : snapshot) {
            engine::Runtime::Guarded(name_, [&] { (*entry.handler)(args...); });
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    std::string name_;
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace admob
