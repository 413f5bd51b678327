/*
 * Pins down how EventManager delivers events and how GlobalObject builds its single instances.
 * Most bus tests use a bus of their own, register recorders on it, dispatch, and compare one
 * shared list of calls, so that order, repeats and omissions show up together. The hardest rules
 * concern handlers that change the listener list while a dispatch is walking it. The last test
 * covers the create, release and create again cycle, which the process-wide bus shares.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "game/services/EventManager.h"
#include "game/services/GlobalObject.h"

using namespace skylane;

namespace {

using Calls = std::vector<std::string>;

// Appends "name:type" to a list that several recorders share, which makes the order between
// listeners visible. The list and the recorder must both outlive their registration, since only
// pointers are held here.
struct Recorder final : IClientEventListener {
    Recorder(std::string n, Calls* c) : name(std::move(n)), calls(c) {}
    void OnClientEventHandler(ClientEventType type, const ClientEventParams&) override {
        calls->push_back(name + ":" + std::string(ToString(type)));
        // Runs after the entry is written, so a handler that unregisters itself still appears in
        // the list for that dispatch.
        if (onEvent) onEvent();
    }
    // The bus puts this text into its log line about a repeated registration.
    std::string ListenerText() const override { return name; }
    std::string name;
    Calls* calls;
    std::function<void()> onEvent;
};

}  // namespace

TEST(EventBus, CallsTheNewestListenerFirst) {
    EventManager bus;
    Calls calls;
    Recorder a("A", &calls), b("B", &calls), c("C", &calls);
    for (auto* r : {&a, &b, &c}) bus.RegisterClientEventListener(ClientEventType::OpenBanner, r);
    bus.DispatchClientEvent(ClientEventType::OpenBanner);
    EXPECT_EQ(calls, (Calls{"C:OpenBanner", "B:OpenBanner", "A:OpenBanner"}));
}

TEST(EventBus, RefusesASecondRegistrationWithOneInformationLine) {
    EventManager bus;
    Calls calls;
    Recorder a("A", &calls);
    svctest::LogCapture log;
    bus.RegisterClientEventListener(ClientEventType::OpenSound, &a);
    bus.RegisterClientEventListener(ClientEventType::OpenSound, &a);
    EXPECT_EQ(bus.ListenerCount(ClientEventType::OpenSound), 1);
    // The second registration logs and the first does not; a wrong count stops the test before the
    // line is indexed.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Info);
    EXPECT_EQ(log.lines[0].second, "The listener(A) has been registered for Client Event(OpenSound).");
    bus.DispatchClientEvent(ClientEventType::OpenSound);
    EXPECT_EQ(calls, (Calls{"A:OpenSound"}));
}

TEST(EventBus, OneListenerOnTwoTypesHearsEachWithItsType) {
    EventManager bus;
    Calls calls;
    Recorder a("A", &calls);
    bus.RegisterClientEventListener(ClientEventType::OpenSound, &a);
    bus.RegisterClientEventListener(ClientEventType::CloseSound, &a);
    bus.DispatchClientEvent(ClientEventType::CloseSound);
    bus.DispatchClientEvent(ClientEventType::OpenSound);
    EXPECT_EQ(calls, (Calls{"A:CloseSound", "A:OpenSound"}));
}

TEST(EventBus, UnknownListenersAndTypesChangeNothing) {
    EventManager bus;
    Calls calls;
    Recorder a("A", &calls), b("B", &calls);
    svctest::LogCapture log;
    bus.UnRegisterClientEventListener(ClientEventType::Skip, &a);  // type without a list
    bus.RegisterClientEventListener(ClientEventType::Skip, &a);
    bus.UnRegisterClientEventListener(ClientEventType::Skip, &b);  // listener not in the list
    bus.UnRegisterClientEventListener(ClientEventType::OpenBanner, &a);
    // Nobody ever registered for this type, so the dispatch has to pass without a call and without
    // a log line.
    bus.DispatchClientEvent(ClientEventType::OpenEmailPanel);
    bus.DispatchClientEvent(ClientEventType::Skip);
    EXPECT_EQ(calls, (Calls{"A:Skip"}));
    EXPECT_TRUE(log.lines.empty());
    // An emptied list stays and a later registration uses it again.
    bus.UnRegisterClientEventListener(ClientEventType::Skip, &a);
    bus.DispatchClientEvent(ClientEventType::Skip);
    bus.RegisterClientEventListener(ClientEventType::Skip, &b);
    bus.DispatchClientEvent(ClientEventType::Skip);
    EXPECT_EQ(calls, (Calls{"A:Skip", "B:Skip"}));
}

TEST(EventBus, ASelfUnregisteringHandlerRunsOnceAndTheWalkGoesOn) {
    EventManager bus;
    Calls calls;
    Recorder a("A", &calls), b("B", &calls), c("C", &calls);
    for (auto* r : {&a, &b, &c}) bus.RegisterClientEventListener(ClientEventType::ReturnGame, r);
    // B drops out during the first dispatch. A, which is next in the walk, must still be called,
    // so the first round gives C, B, A and the second C, A.
    b.onEvent = [&] { bus.UnRegisterClientEventListener(ClientEventType::ReturnGame, &b); };
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    EXPECT_EQ(calls, (Calls{"C:ReturnGame", "B:ReturnGame", "A:ReturnGame", "C:ReturnGame", "A:ReturnGame"}));
}

TEST(EventBus, HandlersChangingTheListDuringADispatch) {
    const ClientEventType T = ClientEventType::PauseGame;
    // One bus with its listeners, built anew for each case so that no registration carries over.
    // The recorders point at the calls member of the same object, so a Field is used in place and
    // passed by reference, not copied. The recorder e starts unregistered and is there for the
    // case that adds a listener.
    struct Field {
        EventManager bus;
        Calls calls;
        Recorder a{"A", &calls}, b{"B", &calls}, c{"C", &calls}, d{"D", &calls}, e{"E", &calls};
        void Off(Recorder& r) { bus.UnRegisterClientEventListener(ClientEventType::PauseGame, &r); }
    };
    struct Case {
        const char* what;
        std::function<void(Field&)> arm;
        Calls expected;  // two dispatches, the handlers disarmed before the second
    };
    // With A to D registered in that order, the walk goes D, C, B, A. A listener removed before
    // its turn is not called: when D removes itself and C, the first round is D, B, A and the
    // second B, A. A listener added during the walk waits for the next dispatch, where it comes
    // first as the newest: D, C, B, A, then E, D, C, B, A.
    const std::vector<Case> cases = {
        {"the newest removes all the others",
         [](Field& f) { f.d.onEvent = [&f] { f.Off(f.a), f.Off(f.b), f.Off(f.c); }; },
         {"D", "D"}},
        {"a middle one removes the oldest",
         [](Field& f) { f.c.onEvent = [&f] { f.Off(f.a); }; },
         {"D", "C", "B", "D", "C", "B"}},
        {"the newest removes itself and the next",
         [](Field& f) { f.d.onEvent = [&f] { f.Off(f.d), f.Off(f.c); }; },
         {"D", "B", "A", "B", "A"}},
        {"a handler registers a new listener",
         [T](Field& f) { f.b.onEvent = [&f, T] { f.bus.RegisterClientEventListener(T, &f.e); }; },
         {"D", "C", "B", "A", "E", "D", "C", "B", "A"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        for (auto* r : {&f.a, &f.b, &f.c, &f.d}) f.bus.RegisterClientEventListener(T, r);
        k.arm(f);
        f.bus.DispatchClientEvent(T);
        // Without the hooks the second dispatch shows just the list that the first one left
        // behind, rather than changing it again.
        for (auto* r : {&f.a, &f.b, &f.c, &f.d, &f.e}) r->onEvent = nullptr;
        f.bus.DispatchClientEvent(T);
        Calls names;
        // Cuts "D:PauseGame" down to "D", the form used in the expected lists.
        for (auto& s : f.calls) names.push_back(s.substr(0, s.find(':')));
        EXPECT_EQ(names, k.expected);
    }
}

TEST(EventBus, PassesTheCallersParameters) {
    EventManager bus;
    std::string seen;
    struct Label final : IClientEventListener {
        std::string* out;
        void OnClientEventHandler(ClientEventType, const ClientEventParams& p) override {
            *out = std::any_cast<std::string>(p.at(0));
        }
    } label;
    label.out = &seen;
    bus.RegisterClientEventListener(ClientEventType::RewardTimer, &label);
    // The explicit std::string matters: a bare literal would be stored as a const char pointer,
    // and the any_cast in the handler would throw.
    bus.DispatchClientEvent(ClientEventType::RewardTimer, ClientEventParams{std::string("01:59")});
    EXPECT_EQ(seen, "01:59");
    EXPECT_TRUE(EventManager::EmptyParams().empty());
}

TEST(EventBus, ValueNamesAndNumbers) {
    EXPECT_EQ(ToString(ClientEventType::OpenBigNative), "OpenBigNative");
    EXPECT_EQ(ToString(ClientEventType::HidenSetingBtn), "HidenSetingBtn");
    EXPECT_EQ(ToString(ClientEventType::CloseSound), "CloseSound");
    // Fixes the numbers as well as the names, so inserting a value earlier in the enumeration
    // makes this fail.
    EXPECT_EQ(static_cast<int>(ClientEventType::RewardTimer), 20);
    EXPECT_EQ(static_cast<int>(ClientEventType::CloseSound), 24);
}

namespace {
// The counters are static so that they survive the instance and can show that a second one was
// built.
struct Counted final : GlobalObject<Counted> {
    static inline int built = 0, inits = 0;
    Counted() { ++built; }
    void Init() override { ++inits; }
};
}  // namespace

TEST(GlobalObjects, BuiltOnceOnFirstUseAndAgainAfterRelease) {
    Counted::built = Counted::inits = 0;
    // Other tests may already have created global objects in this process, so the growth is
    // compared with this starting count.
    const int retained = GlobalObjectManager::RetainedCount();
    Counted& first = Counted::Instance();
    EXPECT_EQ(&Counted::Instance(), &first);
    EXPECT_EQ(Counted::built, 1);
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_EQ(GlobalObjectManager::RetainedCount(), retained + 1);
    // Drops all the retained objects, not just this one, so the count is compared with 0. The
    // reference named first is dead from here on and must not be used.
    GlobalObjectManager::Release();
    EXPECT_EQ(GlobalObjectManager::RetainedCount(), 0);
    Counted::Instance();
    EXPECT_EQ(Counted::built, 2);
    EXPECT_EQ(Counted::inits, 2);
    // The bus is a global object too: one for the process.
    EXPECT_EQ(&EventManager::Instance(), &EventManager::Instance());
}
