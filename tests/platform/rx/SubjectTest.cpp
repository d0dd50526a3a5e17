/*
 * Checks the delivery rules of a hot subject: values go to the observers present at that moment,
 * in subscription order, and the first end signal is final. Journals of prefixed strings show the
 * order between observers, while Recorded keeps values, errors and completions apart. The last
 * test covers a stream and a subscription that outlive their subject.
 */
#include "platform/rx/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"

using rxtest::Recorded;

TEST(SubjectTest, DeliversToCurrentObserversInSubscriptionOrder) {
    rx::Subject<int> subject;
    std::vector<std::string> journal;
    subject.OnNext(0);  // nobody yet: lost, it is hot
    subject.Subscribe([&](int v) { journal.push_back("a" + std::to_string(v)); });
    subject.Subscribe([&](int v) { journal.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "b1"}));
}

TEST(SubjectTest, ObserversAddedOrRemovedWhileDelivering) {
    rx::Subject<int> subject;
    std::vector<std::string> journal;
    // Declared before the first observer so that its lambda can capture it by reference; it is
    // filled in once b subscribes.
    rx::Disposable second;
    subject.Subscribe([&](int v) {
        journal.push_back("a" + std::to_string(v));
        if (v == 1) {
            second.Dispose();  // removed before its turn: skipped
            // An observer added during a delivery joins from the next value on: it misses 1 and
            // hears 2.
            subject.Subscribe([&](int w) { journal.push_back("late" + std::to_string(w)); });
        }
    });
    second = subject.Subscribe([&](int v) { journal.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST(SubjectTest, AfterTheEndValuesAreIgnoredAndLateSubscribersGetTheEnd) {
    rx::Subject<int> done;
    Recorded<int> early;
    done.Subscribe(early.Observer());
    done.OnCompleted();
    done.OnNext(1);
    // The subject has already completed, so this error must change nothing; early.errors stays
    // empty.
    done.OnError(std::make_exception_ptr(std::runtime_error("ignored")));
    Recorded<int> late;
    done.Subscribe(late.Observer());
    EXPECT_TRUE(early.values.empty());
    EXPECT_EQ(early.completed, 1);
    EXPECT_TRUE(early.errors.empty());
    EXPECT_EQ(late.completed, 1);
    EXPECT_TRUE(done.IsFinished());
    EXPECT_FALSE(done.HasObservers());

    rx::Subject<int> failed;
    Recorded<int> a, b;
    failed.Subscribe(a.Observer());
    failed.OnError(std::make_exception_ptr(std::runtime_error("broken")));
    // The error is kept for later subscribers, so b receives the same message as a.
    failed.Subscribe(b.Observer());
    EXPECT_EQ(a.errors, std::vector<std::string>{"broken"});
    EXPECT_EQ(b.errors, std::vector<std::string>{"broken"});
}

TEST(SubjectTest, StreamHandedOutStaysSafeAfterTheSubjectIsGone) {
    auto subject = std::make_unique<rx::Subject<int>>();
    auto stream = subject->AsObservable();
    Recorded<int> before;
    auto d = stream.Subscribe(before.Observer());
    subject->OnNext(1);
    // Both stream and d are used after this point. Subscribing then delivers no completion and no
    // error, and disposing the old subscription must still work.
    subject.reset();
    Recorded<int> after;
    stream.Subscribe(after.Observer());
    d.Dispose();
    EXPECT_EQ(before.values, std::vector<int>{1});
    EXPECT_FALSE(after.Ended());
}
