/*
 * Keeps the lock's state in a few fields guarded by mutex_, which is held just while they are
 * tested or changed, not while a caller owns a side. Entering waits on changed_ until the matching
 * Can test passes; leaving updates the state and wakes the waiters to test again. The Try forms
 * test once and do not wait.
 */
#include "framework/prefs/ReaderWriterLockSlim.h"

#include <stdexcept>

namespace com::quennel::lumora {

// Call with mutex_ held. The upgradeable side stays held during an upgrade, so that thread must
// leave both sides.
bool ReaderWriterLockSlim::CanWrite() const {
    if (writer_ || readers_ > 0) return false;
    // Only the upgradeable reader itself may write while that side is held.
    return !upgrader_ || upgraderThread_ == std::this_thread::get_id();
}

void ReaderWriterLockSlim::EnterReadLock() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return CanRead(); });
    ++readers_;
}

bool ReaderWriterLockSlim::TryEnterReadLock() {
    std::lock_guard lock(mutex_);
    if (!CanRead()) return false;
    ++readers_;
    return true;
}

void ReaderWriterLockSlim::ExitReadLock() {
    {
        std::lock_guard lock(mutex_);
        if (readers_ == 0) throw std::logic_error("ReaderWriterLockSlim: the read lock is not held");
        --readers_;
    }
    // Waiters with different conditions share changed_; waking just one could pick a thread that
    // still cannot go on.
    changed_.notify_all();
}

void ReaderWriterLockSlim::EnterWriteLock() {
    std::unique_lock lock(mutex_);
    // Counted before waiting, so CanRead turns new readers away while the present ones leave.
    ++waitingWriters_;
    changed_.wait(lock, [this] { return CanWrite(); });
    // No wake-up is needed: writer_ is set under the same mutex hold and keeps readers out.
    --waitingWriters_;
    writer_ = true;
}

bool ReaderWriterLockSlim::TryEnterWriteLock() {
    std::lock_guard lock(mutex_);
    // A failed try is not counted as waiting, so it does not hold back readers.
    if (!CanWrite()) return false;
    writer_ = true;
    return true;
}

void ReaderWriterLockSlim::ExitWriteLock() {
    {
        std::lock_guard lock(mutex_);
        if (!writer_) throw std::logic_error("ReaderWriterLockSlim: the write lock is not held");
        writer_ = false;
    }
    changed_.notify_all();
}

void ReaderWriterLockSlim::EnterUpgradeableReadLock() {
    std::unique_lock lock(mutex_);
    // Unlike plain readers, this side is not held back by waiting writers.
    changed_.wait(lock, [this] { return CanUpgradeableRead(); });
    upgrader_ = true;
    upgraderThread_ = std::this_thread::get_id();
}

bool ReaderWriterLockSlim::TryEnterUpgradeableReadLock() {
    std::lock_guard lock(mutex_);
    if (!CanUpgradeableRead()) return false;
    upgrader_ = true;
    upgraderThread_ = std::this_thread::get_id();
    return true;
}

void ReaderWriterLockSlim::ExitUpgradeableReadLock() {
    {
        std::lock_guard lock(mutex_);
        if (!upgrader_) throw std::logic_error("ReaderWriterLockSlim: the upgradeable read lock is not held");
        upgrader_ = false;
        upgraderThread_ = {};
    }
    changed_.notify_all();
}

// This and the queries below give a snapshot that may be outdated once returned.
int ReaderWriterLockSlim::CurrentReadCount() const {
    std::lock_guard lock(mutex_);
    return readers_;
}

int ReaderWriterLockSlim::WaitingWriteCount() const {
    std::lock_guard lock(mutex_);
    return waitingWriters_;
}

bool ReaderWriterLockSlim::IsWriteLocked() const {
    std::lock_guard lock(mutex_);
    return writer_;
}

bool ReaderWriterLockSlim::IsUpgradeableReadLocked() const {
    std::lock_guard lock(mutex_);
    return upgrader_;
}

}  // namespace com::quennel::lumora
