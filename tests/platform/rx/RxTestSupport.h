/*
 * Turns the three signals of a stream into plain data that a test can compare.
 */
#pragma once
// Records what a stream delivers, for the stream tests.

#include <exception>
#include <string>
#include <vector>

#include "platform/rx/Observer.h"

namespace rxtest {

// Rethrowing is the standard way to see what an exception_ptr holds. The pointer must not be null,
// because rethrowing null is undefined.
inline std::string Message(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "?";
    }
}

template <class T>
struct Recorded {
    std::vector<T> values;
    std::vector<std::string> errors;
    int completed = 0;

    // The callbacks capture this, so the Recorded must stay in place and outlive the subscription.
    rx::Observer<T> Observer() {
        return rx::Observer<T>([this](const T& v) { values.push_back(v); },
                               [this](std::exception_ptr e) { errors.push_back(Message(e)); },
                               [this] { ++completed; });
    }
    bool Ended() const { return completed > 0 || !errors.empty(); }
};

}  // namespace rxtest
