/*
 * Pins down how the reactive types talk to their observers: what a new subscriber receives, which
 * writes count as changes, in what order events arrive, and what happens when an observer
 * disposes, subscribes or completes from inside a callback. The usual shape is a lambda that
 * appends to a local vector or bumps a counter, a short run of calls on the object, and a
 * comparison with the full expected result, so a missing, extra or reordered event fails alike.
 * The lambdas capture those locals by reference, so they must stay alive while the object is
 * driven.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "support/CountingAllocator.h"

using namespace engine;
using namespace engine::rx;

TEST(ReactiveProperty, SendsCurrentValueOnSubscribeThenOnlyChanges) {
    ReactiveProperty<int> p(3);
    std::vector<int> got;
    auto d = p.Subscribe([&](const int& v) { got.push_back(v); });
    // Equal to the current value, so nothing is sent. The expected 3, 4, 4 are the value on
    // subscribing, the change to 4 and the forced notify; the assignment of an equal 4 is silent
    // and 9 comes after the disposal.
    p.SetValue(3);
    p.SetValue(4);
    p = 4;
    p.SetValueAndForceNotify(4);
    d->Dispose();
    p.SetValue(9);
    EXPECT_EQ(got, (std::vector<int>{3, 4, 4}));
    EXPECT_EQ(p.Value(), 9);
}

TEST(ReactiveProperty, DefaultConstructedSendsDefault) {
    ReactiveProperty<std::string> p;
    std::vector<std::string> got;
    auto d = p.Subscribe([&](const std::string& v) { got.push_back(v); });
    p.SetValue("a");
    EXPECT_EQ(got, (std::vector<std::string>{"", "a"}));
}

TEST(ReactiveProperty, FloatsCompareExactlyAndNaNEqualsNaN) {
    ReactiveProperty<float> p(1.f);
    int n = 0;
    auto d = p.SubscribeChanges([&](const float&) { ++n; });
    p.SetValue(std::nextafter(1.f, 2.f));  // one ulp is a change
    EXPECT_EQ(n, 1);
    p.SetValue(NAN);
    // NaN is unequal to itself under the built-in operator, so a plain comparison would count this
    // write too and n would reach 3.
    p.SetValue(NAN);
    EXPECT_EQ(n, 2);
}

TEST(ReactiveProperty, VectorsCompareComponentWise) {
    ReactiveProperty<Vector3> p(Vector3(1, 2, 3));
    int n = 0;
    auto d = p.SubscribeChanges([&](const Vector3&) { ++n; });
    p.SetValue(Vector3(1, 2, 3));
    // Differs in z alone, by about 0.0001, and still counts; the identical vector before it does
    // not, which leaves n at 1.
    p.SetValue(Vector3(1, 2, 3.0001f));
    EXPECT_EQ(n, 1);
}

TEST(ReactiveProperty, DisposingInsideCallbackIsSafe) {
    ReactiveProperty<int> p(0);
    std::vector<int> a, b;
    // Declared ahead of the subscription so that the lambda can capture it by reference. This
    // works with SubscribeChanges because the first callback comes after the assignment; Subscribe
    // would call back at once, while da is still empty.
    Disposable da;
    da = p.SubscribeChanges([&](const int& v) {
        a.push_back(v);
        da->Dispose();
    });
    auto db = p.SubscribeChanges([&](const int& v) { b.push_back(v); });
    p.SetValue(1);
    p.SetValue(2);
    EXPECT_EQ(a, (std::vector<int>{1}));
    // The first observer leaving in the middle of the send of 1 must not make the second one miss
    // that value.
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
}

TEST(CompositeDisposable, ClearKeepsGroupUsableDisposeDoesNot) {
    std::vector<std::string> log;
    CompositeDisposable g;
    g.Add(MakeDisposable([&] { log.push_back("a"); }));
    g.Add(MakeDisposable([&] { log.push_back("b"); }));
    // Clear disposes the members in the order they were added and empties the group, which then
    // takes new ones: Count is 1 after adding c, not 3. Dispose is final, so a later Add runs the
    // item's action on the spot and keeps nothing.
    g.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    g.Add(MakeDisposable([&] { log.push_back("c"); }));
    EXPECT_EQ(g.Count(), 1u);
    g.Dispose();
    g.Dispose();  // idempotent
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    g.Add(MakeDisposable([&] { log.push_back("late"); }));  // disposed at once
    EXPECT_EQ(log.back(), "late");
    EXPECT_EQ(g.Count(), 0u);
}

TEST(CompositeDisposable, RemoveDisposesTheItem) {
    int n = 0;
    CompositeDisposable g;
    auto d = MakeDisposable([&] { ++n; });
    g.Add(d);
    // Remove disposes the item as well as detaching it, so n is 1 here. The second Remove finds
    // nothing, and disposing the group cannot run the action again.
    EXPECT_TRUE(g.Remove(d));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(g.Remove(d));
    g.Dispose();
    EXPECT_EQ(n, 1);
}

namespace {
// Records every event of a collection or map as one line each.
template <typename C>
std::vector<Disposable> Record(C& c, std::vector<std::string>& log) {
    // The lambdas write to log by reference, so log must outlive these subscriptions. Keys are
    // joined on as text, so a map passed here needs string keys.
    std::vector<Disposable> subs;
    subs.push_back(c.ObserveAdd([&](const auto& e) {
        // Decided at compile time: an event with an Index takes the collection wording, others the
        // keyed one. As e is a generic parameter, the branch not taken is discarded and need not
        // compile for that event type.
        if constexpr (requires { e.Index; })
            log.push_back("add " + std::to_string(e.Index) + " " + std::to_string(e.Value));
        else
            log.push_back("add " + e.Key + " " + std::to_string(e.Value));
    }));
    subs.push_back(c.ObserveRemove([&](const auto& e) {
        if constexpr (requires { e.Index; })
            log.push_back("remove " + std::to_string(e.Index) + " " + std::to_string(e.Value));
        else
            log.push_back("remove " + e.Key + " " + std::to_string(e.Value));
    }));
    subs.push_back(c.ObserveReplace([&](const auto& e) {
        if constexpr (requires { e.Index; })
            log.push_back("replace " + std::to_string(e.Index) + " " + std::to_string(e.OldValue) + "->" +
                          std::to_string(e.NewValue));
        else
            log.push_back("replace " + e.Key + " " + std::to_string(e.OldValue) + "->" +
                          std::to_string(e.NewValue));
    }));
    subs.push_back(c.ObserveReset([&](const Unit&) { log.push_back("reset"); }));
    subs.push_back(c.ObserveCountChanged([&](const int& n) { log.push_back("count " + std::to_string(n)); }));
    return subs;
}
}  // namespace

TEST(ReactiveCollection, EventsInOrder) {
    ReactiveCollection<int> c;
    std::vector<std::string> log;
    auto subs = Record(c, log);
    // Record is shared with the dictionary test and leaves moves out, so they are logged here. A
    // move leaves the size alone, hence no count line after it in the expected log.
    auto mv = c.ObserveMove([&](const CollectionMoveEvent<int>& e) {
        log.push_back("move " + std::to_string(e.OldIndex) + "->" + std::to_string(e.NewIndex) + " " +
                      std::to_string(e.Value));
    });
    c.Add(10);
    c.Insert(0, 5);
    c.Set(1, 11);
    // The list goes [10], [5, 10], [5, 11] and here [11, 5]. That is why Remove(5) below reports
    // index 1, Add(7) lands at index 1 again, and RemoveAt(0) reports 11.
    c.Move(0, 1);
    EXPECT_TRUE(c.Remove(5));
    EXPECT_FALSE(c.Remove(42));
    c.Add(7);
    c.RemoveAt(0);
    c.Clear();  // non-empty: reset then count 0
    c.Clear();  // empty: reset only
    EXPECT_EQ(log, (std::vector<std::string>{"add 0 10", "count 1", "add 0 5", "count 2", "replace 1 10->11",
                                             "move 0->1 5", "remove 1 5", "count 1", "add 1 7", "count 2",
                                             "remove 0 11", "count 1", "reset", "count 0", "reset"}));
    EXPECT_EQ(c.Count(), 0);
}

TEST(ReactiveCollection, CountChangedCanSendCurrentCount) {
    ReactiveCollection<int> c(std::vector<int>{1, 2, 3});
    std::vector<int> quiet, loud;
    auto a = c.ObserveCountChanged([&](const int& n) { quiet.push_back(n); });
    // With the flag the current count, 3, is sent on subscribing; without it the first value is
    // the 4 after the Add.
    auto b = c.ObserveCountChanged([&](const int& n) { loud.push_back(n); }, true);
    c.Add(4);
    EXPECT_EQ(quiet, (std::vector<int>{4}));
    EXPECT_EQ(loud, (std::vector<int>{3, 4}));
}

TEST(ReactiveCollection, BadIndexThrowsWithoutEvents) {
    ReactiveCollection<int> c;
    std::vector<std::string> log;
    auto subs = Record(c, log);
    // The collection is empty, so index 0 is already out of range for RemoveAt and Set. The range
    // check has to come before any event, or observers would be told of a change that did not take
    // place.
    EXPECT_THROW(c.RemoveAt(0), std::out_of_range);
    EXPECT_THROW(c.Insert(2, 1), std::out_of_range);
    EXPECT_THROW(c.Set(0, 1), std::out_of_range);
    EXPECT_TRUE(log.empty());
}

TEST(ReactiveDictionary, EventsInOrder) {
    ReactiveDictionary<std::string, int> d;
    std::vector<std::string> log;
    auto subs = Record(d, log);
    d.Add("a", 1);
    d.Set("b", 2);  // new key: add + count
    d.Set("a", 3);  // existing key: replace only
    // A refused Add leaves the stored 3 alone and logs nothing, unlike Set, which replaces.
    EXPECT_THROW(d.Add("a", 4), std::invalid_argument);
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_FALSE(d.Remove("zz"));  // no events
    d.Clear();
    d.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"add a 1", "count 1", "add b 2", "count 2", "replace a 1->3",
                                             "remove b 2", "count 1", "reset", "count 0", "reset"}));
}

TEST(ReactiveDictionary, LookupsAndCurrentCount) {
    ReactiveDictionary<int, std::string> d;
    d.Set(2, "two");
    d.Set(1, "one");
    std::string out;
    EXPECT_TRUE(d.TryGetValue(1, out));
    EXPECT_EQ(out, "one");
    EXPECT_FALSE(d.TryGetValue(3, out));
    // Key 2 was stored first, so finding 1 at the front shows that the order comes from the keys
    // and not from insertion.
    EXPECT_EQ(d.begin()->first, 1);  // sorted keys
    std::vector<int> counts;
    auto s = d.ObserveCountChanged([&](const int& n) { counts.push_back(n); }, true);
    EXPECT_EQ(counts, (std::vector<int>{2}));
}

TEST(Subject, HotStreamInSubscriptionOrderSafeToChangeFromCallbacks) {
    Subject<int> s;
    std::vector<std::string> got;
    s.OnNext(0);  // nobody listens yet: lost
    // Both are used inside the first observer's lambda, so they have to exist before it is
    // written; second is filled before the first send that reads it.
    Disposable second, late;
    auto first = s.Subscribe([&](const int& v) {
        got.push_back("a" + std::to_string(v));
        if (v == 1) {
            second->Dispose();  // a later observer disposed mid-send is not called
            late = s.Subscribe([&](const int& w) { got.push_back("late" + std::to_string(w)); });
        }
    });
    second = s.Subscribe([&](const int& v) { got.push_back("b" + std::to_string(v)); });
    s.OnNext(1);
    s.OnNext(2);
    s.OnCompleted();
    s.OnNext(3);
    // Sending 1 gives a1; b is disposed before its turn, and the observer added during that send
    // has to wait. Sending 2 gives a2 and late2. Completion drops the observers, so 3 reaches
    // nobody.
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "a2", "late2"}));
    EXPECT_FALSE(s.HasObservers());
}

TEST(Subject, SendingToObserversWithLargeCapturesAllocatesNothing) {
    Subject<Unit> s;
    // Captures above std::function's inline room: copying such an observer would allocate.
    struct Big {
        double a, b, c, d;
    } big{1, 2, 3, 4};
    double sum = 0;
    std::vector<Disposable> subs;
    for (int i = 0; i < 20; ++i) subs.push_back(s.Subscribe([big, &sum](const Unit&) { sum += big.a + big.d; }));
    // One send before the counted stretch. With the ten counted ones each observer runs 11 times,
    // adding 1 + 4 each time: 20 * 11 * 5 = 1100.
    s.OnNext(Unit{});
    EXPECT_EQ(alloc_count::During([&] {
                  for (int k = 0; k < 10; ++k) s.OnNext(Unit{});
              }),
              0);
    EXPECT_EQ(sum, 20 * 11 * 5.0);
}

TEST(Subject, CompletingInsideACallbackStopsTheRestAndLaterSends) {
    Subject<int> s;
    std::vector<int> got;
    auto a = s.Subscribe([&](const int& v) {
        got.push_back(v);
        // Completing drops the observers while this one is still running. Its closure must survive
        // until it returns, because the next line still uses captured references. The second
        // observer has not had its turn and gets nothing, hence 1, -1 and no 101.
        s.OnCompleted();
        got.push_back(-v);  // the running observer is still whole
    });
    auto b = s.Subscribe([&](const int& v) { got.push_back(100 + v); });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(got, (std::vector<int>{1, -1}));
    EXPECT_FALSE(s.HasObservers());
}
