#pragma once
// The history of shown pages, newest last, for the reader to scroll back through. Bounded, so a
// long session never grows without end; kept in the automatic save so "continue" brings it back.

#include <cstddef>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

namespace scenario {

struct BacklogEntry {
    std::string speaker;
    std::string text;
    bool operator==(const BacklogEntry&) const = default;
};

class Backlog {
public:
    static constexpr std::size_t kDefaultCapacity = 200;
    explicit Backlog(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    void Add(BacklogEntry entry);
    void Clear() { entries_.clear(); }
    const std::deque<BacklogEntry>& entries() const { return entries_; }
    std::size_t capacity() const { return capacity_; }

    nlohmann::json ToJson() const;
    void Restore(const nlohmann::json& saved);

private:
    std::size_t capacity_;
    std::deque<BacklogEntry> entries_;
};

}  // namespace scenario
