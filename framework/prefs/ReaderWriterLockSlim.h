#pragma once
// A reader/writer lock with a third, upgradeable side: any number of readers; or readers and one
// upgradeable reader, who may later take the write side; or one writer. Waiting writers hold back
// new readers so that a stream of readers cannot starve them. Not recursive: a thread must not
// take a side it already holds.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace com::quennel::lumora {

class ReaderWriterLockSlim {
public:
    void EnterReadLock();
    bool TryEnterReadLock();
    void ExitReadLock();

    // Called by the upgradeable reader, this upgrades: it waits for the other readers to leave.
    void EnterWriteLock();
    bool TryEnterWriteLock();
    void ExitWriteLock();

    void EnterUpgradeableReadLock();
    bool TryEnterUpgradeableReadLock();
    void ExitUpgradeableReadLock();

    int CurrentReadCount() const;
    int WaitingWriteCount() const;
    bool IsWriteLocked() const;
    bool IsUpgradeableReadLocked() const;

private:
    bool CanRead() const { return !writer_ && waitingWriters_ == 0; }
    bool CanWrite() const;
    bool CanUpgradeableRead() const { return !writer_ && !upgrader_; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int readers_ = 0;
    int waitingWriters_ = 0;
    bool writer_ = false;
    bool upgrader_ = false;
    std::thread::id upgraderThread_;
};

}  // namespace com::quennel::lumora
