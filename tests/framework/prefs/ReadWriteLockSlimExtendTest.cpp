/*
 * Checks a reader-writer lock and the helpers that run an action while holding one of its sides.
 * Probe functions try to take a side from a second thread, because the thread already holding the
 * lock cannot show what others may do. The tests probe while an action runs, after it returns or
 * throws, and while a writer is waiting. They also confirm that releasing a side not held is an
 * error.
 */
#include "framework/prefs/ReadWriteLockSlimExtend.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace com::quennel::lumora {
namespace {

// Whether another thread could take a side right now.
bool OtherThreadCanRead(ReaderWriterLockSlim& lock) {
    // The side is released on the thread that took it, so a successful probe leaves the lock
    // unchanged. The join makes the result visible before it is read.
    bool got = false;
    std::thread([&] {
        got = lock.TryEnterReadLock();
        if (got) lock.ExitReadLock();
    }).join();
    return got;
}

bool OtherThreadCanWrite(ReaderWriterLockSlim& lock) {
    bool got = false;
    std::thread([&] {
        got = lock.TryEnterWriteLock();
        if (got) lock.ExitWriteLock();
    }).join();
    return got;
}

// Differs from the read probe: one thread at a time may hold this side, though plain readers may
// share the lock with it.
bool OtherThreadCanUpgrade(ReaderWriterLockSlim& lock) {
    bool got = false;
    std::thread([&] {
        got = lock.TryEnterUpgradeableReadLock();
        if (got) lock.ExitUpgradeableReadLock();
    }).join();
    return got;
}

TEST(ReadWriteLockSlimExtendTest, EachHelperHoldsItsSideWhileTheActionRuns) {
    ReaderWriterLockSlim lock;
    // The action's return value is passed through, here an int, below a string, and then nothing
    // at all.
    int read = ReadWriteLockSlimExtend::PerformUsingReadLock(lock, [&] {
        EXPECT_EQ(lock.CurrentReadCount(), 1);
        EXPECT_TRUE(OtherThreadCanRead(lock));
        EXPECT_FALSE(OtherThreadCanWrite(lock));
        return 1;
    });
    std::string written = ReadWriteLockSlimExtend::PerformUsingWriteLock(lock, [&] {
        EXPECT_TRUE(lock.IsWriteLocked());
        EXPECT_FALSE(OtherThreadCanRead(lock));
        EXPECT_FALSE(OtherThreadCanUpgrade(lock));
        return std::string("w");
    });
    // While this side is held, others may read but may neither write nor take the upgradeable
    // side. The nested write then shuts out readers too.
    ReadWriteLockSlimExtend::PerformUsingUpgradeableReadLock(lock, [&] {
        EXPECT_TRUE(lock.IsUpgradeableReadLocked());
        EXPECT_TRUE(OtherThreadCanRead(lock));
        EXPECT_FALSE(OtherThreadCanUpgrade(lock));
        EXPECT_FALSE(OtherThreadCanWrite(lock));
        // The upgradeable holder may write once no reader is left.
        ReadWriteLockSlimExtend::PerformUsingWriteLock(lock, [&] { EXPECT_FALSE(OtherThreadCanRead(lock)); });
    });
    EXPECT_EQ(read, 1);
    EXPECT_EQ(written, "w");
    // Shows that the three helpers, including the nested write, gave back what they took.
    EXPECT_EQ(lock.CurrentReadCount(), 0);
    EXPECT_FALSE(lock.IsWriteLocked());
    EXPECT_FALSE(lock.IsUpgradeableReadLocked());
}

TEST(ReadWriteLockSlimExtendTest, TheSideIsReleasedWhenTheActionThrows) {
    ReaderWriterLockSlim lock;
    auto fail = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(ReadWriteLockSlimExtend::PerformUsingReadLock(lock, fail), std::runtime_error);
    EXPECT_THROW(ReadWriteLockSlimExtend::PerformUsingWriteLock(lock, fail), std::runtime_error);
    EXPECT_THROW(ReadWriteLockSlimExtend::PerformUsingUpgradeableReadLock(lock, fail), std::runtime_error);
    // A write needs the lock entirely free, so this one probe would reveal a side left held by any
    // of the three failed actions.
    EXPECT_TRUE(OtherThreadCanWrite(lock));
    EXPECT_TRUE(OtherThreadCanUpgrade(lock));
}

TEST(ReadWriteLockSlimExtendTest, AWaitingWriterHoldsBackNewReaders) {
    ReaderWriterLockSlim lock;
    // Held by this thread to keep the writer waiting until the probes are done.
    lock.EnterReadLock();
    bool wrote = false;
    std::thread writer([&] {
        ReadWriteLockSlimExtend::PerformUsingWriteLock(lock, [&] { wrote = true; });
    });
    while (lock.WaitingWriteCount() == 0) std::this_thread::yield();
    // Another reader would normally be let in beside this one. It is refused because a writer is
    // already queued.
    EXPECT_FALSE(OtherThreadCanRead(lock));
    // Reading the plain bool is sound here: the writer sets it under the write lock, which it
    // cannot get while this thread is reading.
    EXPECT_FALSE(wrote);
    // Must come before the join, or the writer would wait for this reader while this thread waited
    // for the writer.
    lock.ExitReadLock();
    writer.join();
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(OtherThreadCanRead(lock));
}

TEST(ReadWriteLockSlimExtendTest, ReleasingASideThatIsNotHeldIsAnError) {
    ReaderWriterLockSlim lock;
    EXPECT_THROW(lock.ExitReadLock(), std::logic_error);
    EXPECT_THROW(lock.ExitWriteLock(), std::logic_error);
    EXPECT_THROW(lock.ExitUpgradeableReadLock(), std::logic_error);
}

}  // namespace
}  // namespace com::quennel::lumora
