// The message bus: order, duplicates, snapshot rules, nesting and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/Singleton.h"

namespace {

// Checks the message bus by letting handlers write their names into a shared call log, then
// comparing that log with the expected order after one or more sends. The fixture resets the
// singletons on both sides of a test. Several handlers capture locals of the test body by
// reference, so no message may reach them once the body has returned. The last test leaves the bus
// aside and uses a small counting type to check when a singleton is built.
struct Counter : Singleton<Counter> {
    static inline int constructed = 0;
    Counter() { ++constructed; }
};

struct BusFixture : ::testing::Test {
    // The framework builds a new fixture object for each test, so the log starts empty without
    // being cleared in SetUp.
    std::vector<std::string> calls;
    void SetUp() override { Singletons::ResetAllForTests(); }
    void TearDown() override { Singletons::ResetAllForTests(); }
    // The lambda itself cannot be compared, so the callback also carries the fixture pointer and a
    // number made from the name. Taking the remainder before the cast keeps the hash part within 0
    // to 99999, which fits an int. The name is captured by value because the argument may be a
    // temporary.
    BroadcastCallBack Handler(const std::string& name, int slot = 0) {
        return BroadcastCallBack(this, slot + static_cast<int>(std::hash<std::string>{}(name) % 100000),
                                 [this, name](MsgArgs) { calls.push_back(name); });
    }
};

}  // namespace

TEST_F(BusFixture, HandlersRunInRegistrationOrderAndDuplicatesAreIgnored) {
    auto a = Handler("a"), b = Handler("b");
    Send::RegisterMsg(SendType::GoldChange, a);
    Send::RegisterMsg(SendType::GoldChange, b);
    // Adding a again would log a, b, a, and moving it to the end would log b, a; the expected a, b
    // rules out both.
    Send::RegisterMsg(SendType::GoldChange, a);
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(BusFixture, UnregisterDuringSendStillCallsLaterHandlerOnce) {
    auto b = Handler("b");
    BroadcastCallBack a(this, 1, [&](MsgArgs) {
        calls.push_back("a");
        Send::UnregisterMsg(SendType::GoldChange, b);
    });
    Send::RegisterMsg(SendType::GoldChange, a);
    Send::RegisterMsg(SendType::GoldChange, b);
    // The first send logs a and b although a has just removed b, so removal does not affect a send
    // already under way. In the second send only a runs, and its repeated removal of b changes
    // nothing.
    Send::SendMsg(SendType::GoldChange);
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(BusFixture, RegisterDuringSendRunsFromTheNextSend) {
    auto late = Handler("late");
    BroadcastCallBack a(this, 1, [&](MsgArgs) {
        calls.push_back("a");
        Send::RegisterMsg(SendType::GoldChange, late);
    });
    Send::RegisterMsg(SendType::GoldChange, a);
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // This send reaches late, registered during the first one. Here a registers late once more,
    // but as a duplicate it is ignored, so late is logged once.
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(BusFixture, NestedPostRunsCompletelyBeforeTheOuterSendContinues) {
    BroadcastCallBack outer1(this, 1, [&](MsgArgs) {
        calls.push_back("outer1");
        // The inner message is delivered inside this call. Had it been queued until the outer send
        // finished, outer2 would come before inner1 in the log.
        Send::SendMsg(SendType::RefreshIncome);
    });
    Send::RegisterMsg(SendType::GoldChange, outer1);
    Send::RegisterMsg(SendType::GoldChange, Handler("outer2"));
    Send::RegisterMsg(SendType::RefreshIncome, Handler("inner1"));
    Send::RegisterMsg(SendType::RefreshIncome, Handler("inner2"));
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(BusFixture, ThrowingHandlerStopsTheSendAndReachesThePoster) {
    BroadcastCallBack thrower(this, 1, [&](MsgArgs a) {
        calls.push_back("thrower");
        (void)ArgAt(a, 0).As<int32_t>();  // the array is empty: missing argument
    });
    Send::RegisterMsg(SendType::GoldChange, thrower);
    Send::RegisterMsg(SendType::GoldChange, Handler("after"));
    // The exception passes out through SendMsg to the caller, so the handler registered after the
    // thrower is not reached.
    EXPECT_THROW(Send::SendMsg(SendType::GoldChange), MsgArgError);
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower"}));
    // The bus is usable afterwards.
    calls.clear();
    // The thrower has to go first, or the next send would throw again. The other handler is still
    // registered despite the broken-off send.
    Send::UnregisterMsg(SendType::GoldChange, thrower);
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

TEST_F(BusFixture, EmptyListStaysAndSendsNothing) {
    auto a = Handler("a");
    Send::RegisterMsg(SendType::AddLine, a);
    // Removing the last handler leaves the list in place with a count of 0, which is why HasList
    // and HandlerCount are checked separately.
    Send::UnregisterMsg(SendType::AddLine, a);
    Send::UnregisterMsg(SendType::AddLine, a);  // not registered: nothing happens
    EXPECT_TRUE(Send::Instance().HasList(SendType::AddLine));
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::AddLine), 0u);
    Send::SendMsg(SendType::AddLine);
    Send::SendMsg(SendType::TotalReset);  // never registered
    EXPECT_TRUE(calls.empty());
}

TEST_F(BusFixture, ArgumentsArriveByKindAndWrongKindsThrow) {
    int seen = 0;
    Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack(this, 1, [&](MsgArgs a) {
                          EXPECT_EQ(ArgAt(a, 0).As<MissionType>(), MissionType::Earn);
                          EXPECT_DOUBLE_EQ(ArgAt(a, 1).As<double>(), 12.5);
                          EXPECT_EQ(ArgAt(a, 2).As<int32_t>(), 3);
                          // Kinds must match exactly: 12.5 would fit a float without loss, yet a
                          // double argument is not converted. Likewise one enumeration cannot be
                          // read as another.
                          EXPECT_THROW((void)ArgAt(a, 1).As<float>(), MsgArgError);
                          EXPECT_THROW((void)ArgAt(a, 0).As<CurrencyType>(), MsgArgError);
                          ++seen;
                      }));
    Send::Post(SendType::MissionValueAdd, MissionType::Earn, 12.5, int32_t{3});
    // The checks inside the handler prove nothing if it never runs, so the counter confirms that
    // it ran exactly once.
    EXPECT_EQ(seen, 1);
}

TEST_F(BusFixture, SingletonIsCreatedOnceOnFirstAccess) {
    // The counter is static and outlives a singleton reset, so it is zeroed by hand to count only
    // this test's construction.
    Counter::constructed = 0;
    EXPECT_FALSE(Counter::HasInstance());
    Counter& a = Counter::Instance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Counter::constructed, 1);
}
