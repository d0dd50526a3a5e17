/*
 * Gives the lock's three sides one pattern: enter, put the matching exit in a Release on the
 * stack, run the action. The side is entered before Release exists, so a failed entry releases
 * nothing.
 */
#pragma once
// Runs an action under one side of a ReaderWriterLockSlim and releases that side however the
// action ends; the action's result, if any, is handed back.

#include <type_traits>
#include <utility>

#include "framework/prefs/ReaderWriterLockSlim.h"

namespace com::quennel::lumora {

class ReadWriteLockSlimExtend {
public:
    // A reference result stays a reference, so whatever it points to is then used after the lock
    // has gone.
    template <class Action>
    static std::invoke_result_t<Action> PerformUsingReadLock(ReaderWriterLockSlim& readerWriterLockSlim,
                                                             Action&& action) {
        readerWriterLockSlim.EnterReadLock();
        Release release{readerWriterLockSlim, &ReaderWriterLockSlim::ExitReadLock};
        return std::forward<Action>(action)();
    }

    template <class Action>
    static std::invoke_result_t<Action> PerformUsingWriteLock(ReaderWriterLockSlim& readerWriterLockSlim,
                                                              Action&& action) {
        readerWriterLockSlim.EnterWriteLock();
        Release release{readerWriterLockSlim, &ReaderWriterLockSlim::ExitWriteLock};
        return std::forward<Action>(action)();
    }

    // The action may take the write side on the same thread. Doing that under PerformUsingReadLock
    // would wait forever on its own reader count.
    template <class Action>
    static std::invoke_result_t<Action> PerformUsingUpgradeableReadLock(
        ReaderWriterLockSlim& readerWriterLockSlim, Action&& action) {
        readerWriterLockSlim.EnterUpgradeableReadLock();
        Release release{readerWriterLockSlim, &ReaderWriterLockSlim::ExitUpgradeableReadLock};
        return std::forward<Action>(action)();
    }

private:
    // Not copyable, since a copy would exit twice. An action must not leave the side itself: an
    // exit that throws inside this destructor ends the program.
    struct Release {
        Release(ReaderWriterLockSlim& l, void (ReaderWriterLockSlim::*e)()) : lock(l), exit(e) {}
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release() { (lock.*exit)(); }
        ReaderWriterLockSlim& lock;
        void (ReaderWriterLockSlim::*exit)();
    };
};

}  // namespace com::quennel::lumora
