/*
 * Tests the stream type and its operators without a frame loop: values are pushed synchronously,
 * by subjects or by sources that emit while they are being subscribed. A Recorded observer
 * collects values, errors and completions, and HasObservers on a subject tells whether a chain has
 * let go of its source. The rules under test are that nothing follows the end of a stream or its
 * disposal, and that ending, failing or disposing releases the upstream subscriptions. Exceptions
 * thrown by subscribers go to the log, while those thrown by an operator's function travel down as
 * errors.
 */
#include "platform/rx/Observable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

using rxtest::Recorded;

namespace {

// A cold source that counts its subscriptions and disposals.
struct CountingSource {
    int subscribed = 0;
    int disposed = 0;
    // The stream keeps a pointer to this object but its own copy of the values, so the
    // CountingSource must outlive the streams it makes.
    rx::Observable<int> Make(std::vector<int> values, bool complete) {
        return rx::Observable<int>::Create([this, values, complete](const rx::Observer<int>& o) {
            ++subscribed;
            for (int v : values) o.OnNext(v);
            if (complete) o.OnCompleted();
            // Returned after OnCompleted may already have been sent, so the stream must run it on
            // return and not wait for a Dispose call.
            return rx::Disposable([this] { ++disposed; });
        });
    }
};

}  // namespace

TEST(ObservableTest, ColdStreamRunsItsSourceForEverySubscription) {
    CountingSource source;
    auto stream = source.Make({1, 2}, true);
    Recorded<int> a, b;
    stream.Subscribe(a.Observer());
    stream.Subscribe(b.Observer());
    EXPECT_EQ(source.subscribed, 2);
    EXPECT_EQ(a.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(b.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.completed, 1);
    // A source that ended while subscribing is released at once.
    EXPECT_EQ(source.disposed, 2);
}

TEST(ObservableTest, ReturnAndEmpty) {
    Recorded<std::string> one;
    rx::Return(std::string("x")).Subscribe(one.Observer());
    EXPECT_EQ(one.values, std::vector<std::string>{"x"});
    EXPECT_EQ(one.completed, 1);

    Recorded<int> none;
    rx::Empty<int>().Subscribe(none.Observer());
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(none.completed, 1);

    Recorded<int> never;
    // A default-built observable accepts a subscriber and then stays silent.
    rx::Observable<int>().Subscribe(never.Observer());
    EXPECT_FALSE(never.Ended());
}

TEST(ObservableTest, NothingArrivesAfterTheEndOrAfterDispose) {
    rx::Subject<int> subject;
    Recorded<int> ended;
    auto stream = rx::Observable<int>::Create([](const rx::Observer<int>& o) {
        o.OnNext(1);
        o.OnCompleted();
        o.OnNext(2);  // a faulty source: must not get through
        o.OnError(std::make_exception_ptr(std::runtime_error("late")));
        return rx::Disposable();
    });
    stream.Subscribe(ended.Observer());
    EXPECT_EQ(ended.values, std::vector<int>{1});
    EXPECT_EQ(ended.completed, 1);
    EXPECT_TRUE(ended.errors.empty());

    Recorded<int> disposed;
    auto d = subject.Subscribe(disposed.Observer());
    subject.OnNext(1);
    d.Dispose();
    subject.OnNext(2);
    EXPECT_EQ(disposed.values, std::vector<int>{1});
    // Dispose takes the observer off the subject's list; it does not merely mute it.
    EXPECT_FALSE(subject.HasObservers());
}

TEST(ObservableTest, SelectAndWhereChain) {
    rx::Subject<int> subject;
    Recorded<std::string> r;
    subject.AsObservable()
        .Where([](int v) { return v % 2 == 0; })
        .Select([](int v) { return std::to_string(v * 10); })
        .Subscribe(r.Observer());
    // 1 and 3 are filtered out before Select sees them; 2 and 4 become "20" and "40".
    for (int v : {1, 2, 3, 4}) subject.OnNext(v);
    subject.OnCompleted();
    EXPECT_EQ(r.values, (std::vector<std::string>{"20", "40"}));
    EXPECT_EQ(r.completed, 1);
}

// Whatever an operator's own function throws ends the stream with that error downstream, and the
// source is released.
TEST(ObservableTest, OperatorFunctionThatThrowsBecomesOnError) {
    using Build = std::function<rx::Observable<int>(rx::Observable<int>)>;
    // The declared int return lets the lambda fit operators that need a value, though it never
    // returns one.
    auto boom = [](int) -> int { throw std::runtime_error("boom"); };
    struct Case {
        const char* name;
        Build build;
    };
    const Case cases[] = {
        {"Select", [boom](rx::Observable<int> s) { return s.Select(boom); }},
        {"Where", [boom](rx::Observable<int> s) { return s.Where([boom](int v) { return boom(v) > 0; }); }},
        {"Do", [boom](rx::Observable<int> s) { return s.Do([boom](int v) { boom(v); }); }},
        {"SelectMany",
         [boom](rx::Observable<int> s) { return s.SelectMany([boom](int v) { return rx::Return(boom(v)); }); }},
        {"First(predicate)", [boom](rx::Observable<int> s) { return s.First([boom](int v) { return boom(v) > 0; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::Subject<int> subject;
        Recorded<int> r;
        c.build(subject.AsObservable()).Subscribe(r.Observer());
        subject.OnNext(1);
        // This value must find nobody, as a chain that was still subscribed would report boom
        // twice.
        subject.OnNext(2);
        EXPECT_TRUE(r.values.empty());
        EXPECT_EQ(r.errors, std::vector<std::string>{"boom"});
        EXPECT_EQ(r.completed, 0);
        EXPECT_FALSE(subject.HasObservers());
    }
}

TEST(ObservableTest, SelectManyMergesAndEndsWhenEveryStreamEnded) {
    rx::Subject<int> outer;
    // Held by pointer so that each subject stays at one address while the vector grows.
    std::vector<std::unique_ptr<rx::Subject<std::string>>> inners;
    Recorded<std::string> r;
    auto d = outer.AsObservable()
                 .SelectMany([&inners](int) {
                     inners.push_back(std::make_unique<rx::Subject<std::string>>());
                     return inners.back()->AsObservable();
                 })
                 .Subscribe(r.Observer());
    outer.OnNext(1);
    outer.OnNext(2);
    ASSERT_EQ(inners.size(), 2u);
    // Values are merged in the order they arrive, not grouped by the outer value that opened their
    // stream.
    inners[1]->OnNext("b1");
    inners[0]->OnNext("a1");
    inners[1]->OnNext("b2");
    EXPECT_EQ(r.values, (std::vector<std::string>{"b1", "a1", "b2"}));

    // Completion needs the outer stream and both inner ones to have ended. The outer ends second
    // here, and inners[1] is the last one open.
    inners[0]->OnCompleted();
    outer.OnCompleted();
    EXPECT_EQ(r.completed, 0) << "the second inner stream is still running";
    inners[1]->OnCompleted();
    EXPECT_EQ(r.completed, 1);
}

TEST(ObservableTest, SelectManyDisposeAndErrorReleaseEveryStream) {
    rx::Subject<int> outer;
    rx::Subject<int> inner;
    auto d = outer.AsObservable().SelectMany(inner.AsObservable()).Subscribe([](int) {});
    // Each outer value subscribes to the same inner subject again, so the one Dispose below has
    // two inner subscriptions and the outer one to release.
    outer.OnNext(0);
    outer.OnNext(0);
    EXPECT_TRUE(inner.HasObservers());
    d.Dispose();
    EXPECT_FALSE(outer.HasObservers());
    EXPECT_FALSE(inner.HasObservers());

    rx::Subject<int> outer2;
    rx::Subject<int> failing;
    rx::Subject<int> other;
    int which = 0;
    Recorded<int> r;
    outer2.AsObservable()
        .SelectMany([&](int) { return which++ == 0 ? failing.AsObservable() : other.AsObservable(); })
        .Subscribe(r.Observer());
    outer2.OnNext(0);
    outer2.OnNext(0);
    failing.OnError(std::make_exception_ptr(std::runtime_error("inner failed")));
    EXPECT_EQ(r.errors, std::vector<std::string>{"inner failed"});
    // One inner error ends the whole merge, so the outer source and the sibling that did not fail
    // are released as well.
    EXPECT_FALSE(outer2.HasObservers());
    EXPECT_FALSE(other.HasObservers());
}

TEST(ObservableTest, SelectManyOverSynchronousInnerStreams) {
    Recorded<int> r;
    // The inner stream ends inside the outer OnNext, while it is still being subscribed, and the
    // outer ends right after. The merge must still count both ends and complete once.
    rx::Return(3).SelectMany([](int v) { return rx::Return(v + 1); }).Subscribe(r.Observer());
    EXPECT_EQ(r.values, std::vector<int>{4});
    EXPECT_EQ(r.completed, 1);
}

TEST(ObservableTest, ContinueWithStartsTheNextStreamWithTheLastValue) {
    rx::Subject<int> first;
    rx::Subject<std::string> second;
    std::vector<int> selectorSaw;
    Recorded<std::string> r;
    first.AsObservable()
        .ContinueWith([&](int last) {
            selectorSaw.push_back(last);
            return second.AsObservable();
        })
        .Subscribe(r.Observer());
    first.OnNext(1);
    first.OnNext(2);
    // Nobody is subscribed to second until first has ended, so this value is lost.
    second.OnNext("too early");
    EXPECT_TRUE(selectorSaw.empty());
    // Completion of the first stream is what calls the selector, once, with the last value, 2; the
    // earlier 1 is forgotten.
    first.OnCompleted();
    EXPECT_EQ(selectorSaw, std::vector<int>{2});
    second.OnNext("x");
    second.OnCompleted();
    EXPECT_EQ(r.values, std::vector<std::string>{"x"});
    EXPECT_EQ(r.completed, 1);
}

TEST(ObservableTest, ContinueWithAfterAnEmptyStreamJustEnds) {
    bool called = false;
    Recorded<int> r;
    // There is no last value to hand over, so the selector is skipped and the completion passes
    // straight on.
    rx::Empty<int>()
        .ContinueWith([&](int) {
            called = true;
            return rx::Return(1);
        })
        .Subscribe(r.Observer());
    EXPECT_FALSE(called);
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.completed, 1);
}

TEST(ObservableTest, ContinueWithDisposeReachesWhicheverStreamRuns) {
    rx::Subject<int> first;
    rx::Subject<int> second;
    auto d1 = first.AsObservable().ContinueWith(second.AsObservable()).Subscribe([](int) {});
    d1.Dispose();
    first.OnNext(1);
    first.OnCompleted();
    EXPECT_FALSE(second.HasObservers()) << "disposed before the first ended: the second never starts";

    rx::Subject<int> third;
    // Return ends during Subscribe, so third is already the running stream when d2 is handed back.
    // Disposing d2 must reach third and not the finished first stream.
    auto d2 = rx::Return(1).ContinueWith(third.AsObservable()).Subscribe([](int) {});
    EXPECT_TRUE(third.HasObservers());
    d2.Dispose();
    EXPECT_FALSE(third.HasObservers());
}

TEST(ObservableTest, ContinueWithDisposedWhileTheSecondStreamStartsReleasesIt) {
    // The property hands its value out while the second stream is being subscribed; the
    // subscriber disposes right then. The property must not keep a dead subscriber.
    rx::Subject<int> first;
    rx::ReactiveProperty<int> second(7);
    // Filled in by the assignment below before a value flows, so the callback disposes the real
    // handle.
    rx::Disposable d;
    std::vector<int> got;
    d = first.AsObservable().ContinueWith(second.AsObservable()).Subscribe([&](int v) {
        got.push_back(v);
        d.Dispose();
    });
    first.OnNext(1);
    // The property is subscribed within this call and sends 7 before that subscription has
    // returned its handle. The chain has to remember the disposal and release the handle once it
    // gets it.
    first.OnCompleted();
    EXPECT_EQ(got, std::vector<int>{7});
    EXPECT_FALSE(second.HasObservers());
    second.Value(8);
    EXPECT_EQ(got, std::vector<int>{7});
}

TEST(ObservableTest, FirstTakesOneValueAndReleasesTheSource) {
    rx::Subject<int> subject;
    Recorded<int> r;
    subject.AsObservable().First().Subscribe(r.Observer());
    subject.OnNext(5);
    subject.OnNext(6);
    EXPECT_EQ(r.values, std::vector<int>{5});
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(subject.HasObservers());

    Recorded<int> even;
    rx::Subject<int> s2;
    s2.AsObservable().First([](int v) { return v % 2 == 0; }).Subscribe(even.Observer());
    // 1 and 3 fail the predicate, 4 is taken and ends the stream, and 6 comes too late.
    for (int v : {1, 3, 4, 6}) s2.OnNext(v);
    EXPECT_EQ(even.values, std::vector<int>{4});
}

TEST(ObservableTest, FirstOfAnEmptyStreamIsAnError) {
    Recorded<int> r;
    // First stands for exactly one value, so a source that ends without any gives an error in
    // place of a completion.
    rx::Empty<int>().First().Subscribe(r.Observer());
    EXPECT_EQ(r.completed, 0);
    ASSERT_EQ(r.errors.size(), 1u);
}

TEST(ObservableTest, TakeCountsValues) {
    struct Case {
        int take;
        std::vector<int> expected;
        bool subscribesSource;
    };
    // Take(0) completes without subscribing to the source at all. Take(5) gets three values and
    // passes on the source's own completion, so each case completes once.
    const Case cases[] = {
        {0, {}, false},
        {1, {1}, true},
        {2, {1, 2}, true},
        {5, {1, 2, 3}, true},  // the source ends first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.take);
        CountingSource source;
        Recorded<int> r;
        source.Make({1, 2, 3}, true).Take(c.take).Subscribe(r.Observer());
        EXPECT_EQ(r.values, c.expected);
        EXPECT_EQ(r.completed, 1);
        EXPECT_EQ(source.subscribed, c.subscribesSource ? 1 : 0);
    }
    // The count is checked when the operator is applied; the throw needs no subscription.
    EXPECT_THROW((void)rx::Return(1).Take(-1), std::invalid_argument);
}

TEST(ObservableTest, TakeEndsAHotStreamAndReleasesIt) {
    rx::Subject<int> subject;
    Recorded<int> r;
    subject.AsObservable().Take(2).Subscribe(r.Observer());
    // The 2 is passed on and completes the stream in the same call, so 3 finds no observer.
    for (int v : {1, 2, 3}) subject.OnNext(v);
    EXPECT_EQ(r.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(subject.HasObservers());
}

TEST(ObservableTest, DoRunsSideEffectsBeforeTheSubscriber) {
    std::vector<std::string> journal;
    rx::Subject<int> subject;
    // The empty braces leave out the error callback. Do calls its own function first and then
    // passes the signal on, which fixes the order in the journal.
    subject.AsObservable()
        .Do([&](int v) { journal.push_back("do " + std::to_string(v)); }, {},
            [&] { journal.push_back("do end"); })
        .Subscribe([&](int v) { journal.push_back("got " + std::to_string(v)); }, {},
                   [&] { journal.push_back("end"); });
    subject.OnNext(1);
    subject.OnCompleted();
    EXPECT_EQ(journal, (std::vector<std::string>{"do 1", "got 1", "do end", "end"}));

    std::vector<std::string> errors;
    rx::Subject<int> failing;
    failing.AsObservable()
        .Do({}, [&](std::exception_ptr e) { errors.push_back("do " + rxtest::Message(e)); })
        .Subscribe([](int) {}, [&](std::exception_ptr e) { errors.push_back(rxtest::Message(e)); });
    // Do looks at the error without consuming it, so the subscriber's callback sees it afterwards.
    failing.OnError(std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_EQ(errors, (std::vector<std::string>{"do bad", "bad"}));
}

TEST(ObservableTest, ThrowingSubscriberIsLoggedAndUnsubscribedOthersGoOn) {
    engine::LogCapture log;
    rx::Subject<int> subject;
    std::vector<int> thrower, other;
    // This subscriber is removed while the subject is still delivering 1, and the one behind it
    // must get that value all the same.
    subject.Subscribe([&](int v) {
        thrower.push_back(v);
        throw std::runtime_error("handler broke");
    });
    subject.Subscribe([&](int v) { other.push_back(v); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(thrower, std::vector<int>{1});
    EXPECT_EQ(other, (std::vector<int>{1, 2}));
    auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos);
}

TEST(ObservableTest, UnhandledErrorAndThrowingCompletionAreLogged) {
    engine::LogCapture log;
    rx::Subject<int> subject;
    // No error callback is given, so the error goes to the log and is not thrown out of OnError.
    subject.Subscribe([](int) {});
    subject.OnError(std::make_exception_ptr(std::runtime_error("nobody listens")));
    // The completion callback throws while Subscribe is still running; an exception that escaped
    // from there would fail the test on this line.
    rx::Return(1).Subscribe([](int) {}, {}, [] { throw std::logic_error("completion broke"); });
    EXPECT_TRUE(log.Contains("nobody listens"));
    EXPECT_TRUE(log.Contains("completion broke"));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);
}

TEST(ObservableTest, DisposingFromInsideACallbackStopsDelivery) {
    rx::Subject<int> subject;
    auto token = std::make_shared<int>(0);
    rx::Disposable d;
    int calls = 0;
    // The token is captured by value and so lives inside the callback object. Dispose must not
    // destroy that object while it is still running, or the increment would read freed captures.
    d = subject.Subscribe([token, &d, &calls](int) {
        ++calls;
        d.Dispose();
        ++*token;  // the captures are still there until the callback returns
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*token, 1);
    EXPECT_FALSE(subject.HasObservers());
}

// A source may hold on to its observers longer than the subscription (a list it never prunes);
// what the subscriber captured must still go when the subscription ends.
TEST(ObservableTest, AnEndedSubscriptionReleasesWhatItsCallbacksCaptured) {
    std::vector<rx::Observer<int>> kept;
    // Keeps copies of the observers past the end of their subscriptions: kept[0] belongs to d and
    // kept[1] to the Select chain.
    auto source = rx::Observable<int>::Create([&kept](const rx::Observer<int>& o) {
        kept.push_back(o);
        return rx::Disposable();
    });
    auto disposedToken = std::make_shared<int>(0);
    auto d = source.Subscribe([disposedToken](int) {});
    auto completedToken = std::make_shared<int>(0);
    // Two captures are at stake, one in the Select function and one in the final callback, and
    // both must be released.
    source.Select([completedToken](int v) { return v; }).Take(1).Subscribe([completedToken](int) {});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_GT(disposedToken.use_count(), 1);
    EXPECT_GT(completedToken.use_count(), 1);

    d.Dispose();
    // Take(1) ends the chain on this value, so the second token is released by completion, the
    // first by Dispose.
    kept[1].OnNext(1);
    // A count of 1 leaves just the test's own pointer, although kept still holds both observers.
    EXPECT_EQ(disposedToken.use_count(), 1);
    EXPECT_EQ(completedToken.use_count(), 1);
}
