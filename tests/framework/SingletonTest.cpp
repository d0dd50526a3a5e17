/*
 * Checks a lazily created singleton: one construction, one init call, restart after disposal, and
 * a single instance when threads race for it. Small types with different constructors show which
 * ones the creator accepts, namely a non-public constructor without parameters that it can reach
 * through friendship. Instances outlive a single test, so the fixture resets the construction
 * counter before each test and disposes of the counted type afterwards.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace lumoratest {

using com::quennel::lumora::Singleton;
using com::quennel::lumora::SingletonCreator;

// Counts constructions and init calls, so a second instance or a missed init shows.
class Counted : public Singleton<Counted> {
public:
    // Atomic because a broken lock would let several constructors run at once, and those must
    // still be counted correctly.
    static inline std::atomic<int> constructed{0};
    int serial = 0;
    int initCalls = 0;
    void OnSingletonInit() override { ++initCalls; }

private:
    friend class com::quennel::lumora::SingletonCreator;
    // The serial is the counter after the increment, so the first instance after a reset gets 1.
    Counted() : serial(++constructed) {
        // Widen the window in which an unlocked Instance() would let a second thread in.
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    }
};

class ProtectedCtor : public Singleton<ProtectedCtor> {
protected:
    friend class com::quennel::lumora::SingletonCreator;
    ProtectedCtor() = default;
};

class PublicCtor : public Singleton<PublicCtor> {
public:
    PublicCtor() = default;
};

// Hidden, but without the factory's friendship nothing can reach it.
class HiddenWithoutFriend : public Singleton<HiddenWithoutFriend> {
    HiddenWithoutFriend() = default;
};

// Hidden and befriended, but its constructor needs an int, so it does not qualify as
// parameterless.
class WithArgument : public Singleton<WithArgument> {
    friend class com::quennel::lumora::SingletonCreator;
    explicit WithArgument(int) {}
};

}  // namespace lumoratest

using namespace lumoratest;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::constructed = 0; }
    // Without this, the next test would receive the old instance and its construction count would
    // stay at 0.
    void TearDown() override { Counted::Dispose(); }
};

TEST_F(SingletonTest, InstanceIsMadeOnceAndInitialisedOnce) {
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(first.initCalls, 1);
}

TEST_F(SingletonTest, DisposeLetsTheNextInstanceStartOver) {
    EXPECT_EQ(Counted::Instance().serial, 1);
    Counted::Dispose();
    Counted& fresh = Counted::Instance();
    // Dispose does not reset the counter, so the second construction gets serial 2. Its init count
    // is 1 because that field belongs to the new object.
    EXPECT_EQ(fresh.serial, 2);
    EXPECT_EQ(fresh.initCalls, 1);
}

TEST_F(SingletonTest, ProtectedConstructorCountsAsNonPublic) {
    EXPECT_NO_THROW(ProtectedCtor::Instance());
    // The fixture disposes of Counted alone, so this type has to be cleaned up here.
    ProtectedCtor::Dispose();
}

TEST_F(SingletonTest, TypesWithoutAReachableHiddenConstructorFailOnEveryUse) {
    struct Case {
        const char* typeName;
        void (*use)();
    };
    const Case cases[] = {
        {"lumoratest::PublicCtor", [] { PublicCtor::Instance(); }},
        {"lumoratest::HiddenWithoutFriend", [] { HiddenWithoutFriend::Instance(); }},
        {"lumoratest::WithArgument", [] { WithArgument::Instance(); }},
    };
    for (const Case& c : cases) {
        // The second attempt shows that a failure leaves nothing behind that a later call could
        // return as an instance.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.use();
                ADD_FAILURE() << c.typeName << " made an instance";
            } catch (const std::logic_error& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Non-public ctor() not found! in ") + c.typeName);
            }
        }
    }
}

TEST_F(SingletonTest, ThreadsAskingAtOnceShareOneInstance) {
    constexpr int kThreads = 8;
    // Holds the threads until the eighth arrives, so that they ask for the instance as close
    // together as possible.
    std::latch start(kThreads);
    std::vector<Counted*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes to its own slot, so the vector needs no lock. The joins below
            // make the writes visible before the slots are read.
            seen[i] = &Counted::Instance();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(Counted::constructed, 1);
    for (Counted* p : seen) EXPECT_EQ(p, seen.front());
}

TEST(SingletonCreatorTest, TypeNamesWithAndWithoutNamespace) {
    EXPECT_EQ(SingletonCreator::FullTypeName(typeid(lumoratest::Counted)), "lumoratest::Counted");
    EXPECT_EQ(SingletonCreator::ShortTypeName(typeid(lumoratest::Counted)), "Counted");
    // The namespace is removed from the outer name but kept in the template argument. Cutting at
    // the last "::" would leave "Counted>".
    EXPECT_EQ(SingletonCreator::ShortTypeName(typeid(Singleton<lumoratest::Counted>)),
              "Singleton<lumoratest::Counted>");
}
