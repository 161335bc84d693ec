// The world manager: the two world boosts on frame time, the messages it
// handles, income recomputation, the scenario dump and the button actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "ads/AdManager.h"
#include "core/ScenarioHooks.h"
#include "platform/services/AdNetwork.h"
#include "platform/time/Time.h"
#include "ui/MsgTipWindow.h"
#include "world/WorldActions.h"
#include "world/WorldDump.h"

namespace {

// Drives a started world of three areas and fifteen airports through the same messages the game
// posts, then checks airport states, income, boost timers and recorded posts. Step() moves the
// clock and runs one world update, which is how the boosts lose time; Route() builds a straight
// line between two airports and hands it over in an AddLine message. Most income figures rest on
// one route of length 28.5 from airport 1 to 2, where income is the two airports' gains added and
// divided by 20. Several tables of cases run on one world without a reset, so the order of their
// rows matters.
struct WorldMgrTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        // The rows go in after the base SetUp, which empties the tables, and before Start(), so
        // that the world starts with them in place.
        ThreeAreas();
        Start();
        posts.clear();
    }
    // One frame of the world's step lasting `dt` seconds.
    static void Step(float dt) {
        // Time moves first, so that Update() sees dt as the length of this frame.
        engine::Time::Advance(dt);
        World().Update();
    }
    static void Route(int area, int from, int to, float length) {
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, length}},
                                                &Airport(from), &Airport(to), nullptr);
        // release() gives up the pointer, so the test doesn't delete the route once it has been
        // posted.
        Send::Post(SendType::AddLine, area, line.release());
    }
};

}  // namespace

// Each boost: 300 s of frame time from its (re)start; restarting it starts
// the 300 s over; a frame longer than what is left ends it on that frame.
TEST_F(WorldMgrTest, BoostsRunForFiveMinutesOfFrameTime) {
    struct Boost {
        SendType start;
        const char* open;
        const char* ui;
        // A pointer to a const member function, so one loop can ask either boost whether it is on.
        bool (WorldMgr::*on)() const;
    };
    for (const Boost& b : {Boost{SendType::OpenBoost, "SpeedBoostOpen", "RefreshBoostUI", &WorldMgr::BoostCoin},
                           Boost{SendType::OpenDoubleGain, "ExpBoostOpen", "RefreshBoostExpUI", &WorldMgr::BoostExp}}) {
        SCOPED_TRACE(b.open);
        posts.clear();
        Step(1.0f);
        EXPECT_TRUE(posts.empty());  // nothing while off
        Send::SendMsg(b.start);
        EXPECT_TRUE((World().*b.on)());
        EXPECT_EQ(posts.back(), std::string(b.open) + " true");
        Step(200.0f);
        // 300 - 200 = 100 seconds left. The UI message carries the time remaining, not the time
        // used.
        EXPECT_EQ(posts.back(), fmt::format("{} {}f", b.ui, 100.0f));
        Send::SendMsg(b.start);  // again at 200 s: 300 s from now
        Step(299.0f);
        EXPECT_TRUE((World().*b.on)());
        // 299 of the fresh 300 seconds are gone, leaving 1. Had the second start not reset the
        // timer, the boost would have ended after 100.
        EXPECT_EQ(posts.back(), fmt::format("{} {}f", b.ui, 1.0f));
        posts.clear();
        Step(1.0f);  // 500 s
        EXPECT_FALSE((World().*b.on)());
        // The closing UI message shows the full 300 again, ready for the next start, instead of 0.
        // PostsOf drops other message types, so they can't upset the comparison.
        EXPECT_EQ(PostsOf({b.open, b.ui}),
                  (std::vector<std::string>{std::string(b.open) + " false", std::string(b.ui) + " 300f"}));
        // One frame of 400 s: it ends on that frame.
        Send::SendMsg(b.start);
        posts.clear();
        // 100 seconds more than the boost has: the overshoot must not show up as a negative time,
        // and the closing messages are the same as for an exact end.
        Step(400.0f);
        EXPECT_FALSE((World().*b.on)());
        EXPECT_EQ(PostsOf({b.open, b.ui}),
                  (std::vector<std::string>{std::string(b.open) + " false", std::string(b.ui) + " 300f"}));
    }
}

// At 60 frames a second both boosts end on their 18,000th frame (summed in
// single precision they ended two frames late).
TEST_F(WorldMgrTest, BoostsEndOnTheFrameTheirFiveMinutesOfFramesAddUpTo) {
    struct Boost {
        SendType start;
        bool (WorldMgr::*on)() const;
    };
    for (const Boost& b : {Boost{SendType::OpenBoost, &WorldMgr::BoostCoin}, Boost{SendType::OpenDoubleGain, &WorldMgr::BoostExp}}) {
        Send::SendMsg(b.start);
        // Runs 17,999 frames, about 299.98 s, so the boost must still be on; the single step after
        // the loop reaches 18,000 / 60 = 300 s.
        for (int i = 1; i < 18000; ++i) Step(1.0f / 60.0f);
        EXPECT_TRUE((World().*b.on)());
        Step(1.0f / 60.0f);
        EXPECT_FALSE((World().*b.on)());
    }
}

TEST_F(WorldMgrTest, TheCoinBoostDoublesTheShownIncomeWhileItRunsButNotTheRewardIncome) {
    Route(1, 1, 2, 28.5f);
    // Airport 1 gains 80 and airport 2 gains 800 at level 1: (80 + 800) / 20 = 44.
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 44.0);
    posts.clear();
    Send::SendMsg(SendType::OpenBoost);
    EXPECT_DOUBLE_EQ(Airport(1).GetGain(), 160.0);
    EXPECT_DOUBLE_EQ(Airport(1).GetUnboostedGain(), 80.0);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 88.0);
    // The boosted and unboosted incomes are kept apart: 88 is shown while this one stays at 44, so
    // rewards based on it don't grow with the boost.
    EXPECT_DOUBLE_EQ(World().UnboostedSecondIncome(), 44.0);
    EXPECT_EQ(Count("RefreshIncomeUI"), 1u);
    Step(300.0f);
    EXPECT_FALSE(World().BoostCoin());
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 44.0);
    EXPECT_DOUBLE_EQ(World().UnboostedSecondIncome(), 44.0);
}

TEST_F(WorldMgrTest, UpgradingAnAirportOnARouteRaisesTheIncomeAtOnce) {
    Route(1, 1, 2, 28.5f);
    SetGold(1e6);
    struct Case {
        int airport;
        double income;
    };
    // Airport 3 has no route; airport 2 at level 2 gains 1360.
    for (const Case& c : {Case{3, 44.0}, Case{2, (80.0 + 1360.0) / 20.0}}) {
        // The state is set directly, without a purchase, so the refresh counted below comes from
        // the upgrade alone.
        Airport(c.airport).SetState(UnlockState::Unlock);
        posts.clear();
        Airport(c.airport).Upgrade();
        // For airport 2 this is (80 + 1360) / 20 = 72. Airport 3 is on no route, so its upgrade
        // leaves 44, yet the refresh message is still posted once.
        EXPECT_DOUBLE_EQ(World().SecondIncome(), c.income) << c.airport;
        EXPECT_EQ(Count("RefreshIncomeUI"), 1u);
    }
}

TEST_F(WorldMgrTest, UnlockMessagesMoveOnlyWhatExists) {
    struct Case {
        SendType type;
        // For AirportUnlock, a is the area and b the airport's place in it counted from 0;
        // AreaUnlock sends only a.
        int a, b;
        std::vector<UnlockState> airports1to5;
        UnlockState area3;
    };
    constexpr UnlockState L = UnlockState::Lock, W = UnlockState::WaitToUnlock, U = UnlockState::Unlock;
    // The rows build on each other. A message opens the next thing for sale and leaves the named
    // one as it was: place 3 is airport 4, which stays locked while airport 5 becomes
    // WaitToUnlock. That is why airport 5 keeps its W in the later rows.
    const Case cases[] = {
        {SendType::AirportUnlock, 1, 4, {U, W, L, L, L}, L},  // the last airport: nothing after it
        {SendType::AirportUnlock, 1, 3, {U, W, L, L, W}, L},
        {SendType::AreaUnlock, 3, 0, {U, W, L, L, W}, L},  // no area 4
        {SendType::AreaUnlock, 2, 0, {U, W, L, L, W}, W},
    };
    for (const Case& c : cases) {
        if (c.type == SendType::AirportUnlock)
            Send::Post(c.type, c.a, c.b);
        else
            Send::Post(c.type, c.a);
        std::vector<UnlockState> states;
        for (int n = 1; n <= 5; ++n) states.push_back(Airport(n).State());
        EXPECT_EQ(states, c.airports1to5) << c.a << " " << c.b;
        EXPECT_EQ(Area(3).State(), c.area3) << c.a << " " << c.b;
    }
}

TEST_F(WorldMgrTest, MessagesForAnAreaThatDoesNotExistAreLoggedAndChangeNothing) {
    Send::Post(SendType::ClearLine, 9, 1);
    Send::Post(SendType::AirportUnlock, 9, 0);
    // Both airports are real, so the area number is the only thing that can stop this route.
    auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 5}}, &Airport(1),
                                            &Airport(2), nullptr);
    Send::Post(SendType::AddLine, 9, line.release());
    EXPECT_TRUE(Logged("WorldMgr ClearLine: no area 9"));
    EXPECT_TRUE(Logged("WorldMgr AirportUnlock: no area 9"));
    EXPECT_TRUE(Logged("WorldMgr AddLine: no area 9"));
    // The route's airports lie in area 1, but it must not be filed there when the message names
    // area 9.
    EXPECT_TRUE(Area(1).LineList().empty());
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 0.0);
}

TEST_F(WorldMgrTest, APrestigeResetChangesTheIncomeAtOnce) {
    Route(1, 1, 2, 28.5f);
    Airport(2).SetLevel(25);
    // Sent by hand after the direct level change so that the income is brought up to date: (80 +
    // 14240) / 20 = 716.
    Send::SendMsg(SendType::AirportUpgrade);
    ASSERT_DOUBLE_EQ(World().SecondIncome(), (80.0 + 14240.0) / 20.0);
    // Back to level 1 at stage 1: airport 2 pays 1600 a landing.
    Airport(2).PrestigeUpgrade();
    // No message is sent from here this time, so the reset itself has to refresh the income: (80 +
    // 1600) / 20 = 84.
    EXPECT_DOUBLE_EQ(World().SecondIncome(), (80.0 + 1600.0) / 20.0);
    EXPECT_DOUBLE_EQ(World().UnboostedSecondIncome(), (80.0 + 1600.0) / 20.0);
}

TEST_F(WorldMgrTest, UnlockAllOwnsTheWholeWorld) {
    Send::SendMsg(SendType::UnlockAll);
    // Three areas of five airports each, including those in areas that were still locked.
    EXPECT_EQ(World().GetUnlockCount(), 15);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(Airport(n).Level(), 25) << n;
}

TEST_F(WorldMgrTest, ClearRemovesEveryHandler) {
    World().Clear();
    for (SendType t : {SendType::AddLine, SendType::SaveGame, SendType::AirportUnlock, SendType::AirportUpgrade,
                       SendType::OpenBoost, SendType::AreaUnlock, SendType::RefreshIncome, SendType::OpenDoubleGain,
                       SendType::ClearLine, SendType::UnlockAll, SendType::AirportPrestigeUpgrade})
        EXPECT_EQ(Send::Instance().HandlerCount(t), 0u) << SendTypeName(t);
    // With the handlers gone the message still goes out, but nothing turns the boost on.
    Send::SendMsg(SendType::OpenBoost);
    EXPECT_FALSE(World().BoostCoin());
}

TEST_F(WorldMgrTest, TheDumpShowsIncomeAreasRoutesAndBoosts) {
    Route(1, 1, 2, 28.5f);
    Send::SendMsg(SendType::OpenDoubleGain);
    Step(10.0f);
    RegisterWorldDump();
    // The ordered type keeps keys in the order they were added, which the exact text comparisons
    // below depend on.
    nlohmann::ordered_json dump;
    for (const auto& [name, section] : ScenarioHooks::DumpSections()) dump[name] = section();
    EXPECT_EQ(dump["income"], 44.0);
    ASSERT_EQ(dump["areas"].size(), 3u);
    EXPECT_EQ(dump["areas"][1]["index"], 2);
    EXPECT_EQ(dump["areas"][1]["state"], "WaitToUnlock");
    // Airport 2 is still only for sale although a route ends there: adding a route doesn't unlock
    // its airports.
    EXPECT_EQ(dump["areas"][0]["airports"][1].dump(),
              R"({"index":2,"state":"WaitToUnlock","level":1,"prestige":0,"isNew":false})");
    ASSERT_EQ(dump["routes"].size(), 1u);
    EXPECT_EQ(dump["routes"][0].dump(),
              R"({"area":1,"start":1,"finish":2,"points":[[0.0,0.0,0.0],[0.0,0.0,28.5]],"stopped":false,)"
              R"("isForward":true,"income":44.0,"track":null})");
    // The experience boost has 300 - 10 = 290 seconds left; the coin boost was never started and
    // reports 0, not 300.
    EXPECT_EQ(dump["worldBoosts"].dump(),
              R"({"coin":{"on":false,"remaining":0.0},"exp":{"on":true,"remaining":290.0}})");
}

TEST_F(WorldMgrTest, ActionsPressWhatTheScreensPress) {
    // Not on sale, no such airport: no button to press.
    EXPECT_FALSE(ActUnlockAirport(3));
    EXPECT_FALSE(ActUnlockAirport(99));
    EXPECT_FALSE(ActUpgradeAirport(2));
    EXPECT_FALSE(ActPrestigeAirport(1));  // level 1: no reset offered
    EXPECT_FALSE(ActUnlockArea(3));

    SetGold(1499);
    // The result tells whether there was a button to press, not whether the purchase went through:
    // one coin short of 1500 returns true, shows the tip and changes nothing.
    EXPECT_TRUE(ActUnlockAirport(2));
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough money!");
    EXPECT_EQ(Airport(2).State(), UnlockState::WaitToUnlock);
    SetGold(1500);
    EXPECT_TRUE(ActUnlockAirport(2));
    EXPECT_EQ(Airport(2).State(), UnlockState::Unlock);
    EXPECT_DOUBLE_EQ(Gold(), 0.0);

    // The panel's upgrade does nothing during the tutorial's first step.
    SetGold(1000);
    // At guide index 0 the press counts but the level stays at 1; at index 1 the same press with
    // the same gold raises it to 2.
    GuideMgr::Instance().SetGuideIndex(0);
    EXPECT_TRUE(ActUpgradeAirport(1));
    EXPECT_EQ(Airport(1).Level(), 1);
    GuideMgr::Instance().SetGuideIndex(1);
    EXPECT_TRUE(ActUpgradeAirport(1));
    EXPECT_EQ(Airport(1).Level(), 2);

    // Area 2 is on sale, so its button exists, but it asks for level 5 and the player is at level
    // 1.
    EXPECT_TRUE(ActUnlockArea(2));
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough level!");
}

TEST_F(WorldMgrTest, ThePrestigeActionGoesThroughTheRewardedAdvert) {
    // The reset is offered at level 25, so the level is set straight there.
    Airport(1).SetLevel(25);
    engine::AdNetwork::Get().SetMode(engine::AdMode::Never);
    EXPECT_TRUE(ActPrestigeAirport(1));
    EXPECT_EQ(MsgTipWindow::ShownText(), "Please wait, AD not ready");
    // With no advert to show, the press is accepted but the stage must not move.
    EXPECT_EQ(Airport(1).PrestigeLv(), 0);

    engine::AdNetwork::Get().SetMode(engine::AdMode::Always);
    EXPECT_TRUE(ActPrestigeAirport(1));
    Frames(12);  // the reward arrives 0.1 s after the advert
    EXPECT_EQ(Airport(1).PrestigeLv(), 1);
    EXPECT_EQ(Airport(1).Level(), 1);
    // Back at level 25, so only the stage limit can be what refuses the second reset.
    Airport(1).SetLevel(25);
    EXPECT_FALSE(ActPrestigeAirport(1));  // the first airport's top stage is 1
}

TEST_F(WorldMgrTest, AnAdvertsGiftIsHeldToItsShareOfTheNextThingToBuy) {
    // The next thing to buy is the cheapest airport still for sale in an
    // owned area, then the next area, and nothing once all is bought.
    struct Case {
        const char* bought;
        std::vector<int> airports;  // bought free before the case
        std::vector<int> areas;
        double next;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Purchases add up from row to row. Once airports 2 to 5 are owned, the next price is area 2's
    // 400e6; once 6 to 10 are, it is area 3's 40e12. Airports 6 and 11 are missing from the lists
    // because they come with their areas.
    const Case cases[] = {
        {"a new game", {}, {}, 1'500.0},
        {"airports 2 and 3", {2, 3}, {}, 500'000.0},
        {"all of area 1", {4, 5}, {}, 400e6},
        {"area 2, which brings its first airport", {}, {2}, 150e6},
        {"area 2's airports", {7, 8, 9, 10}, {}, 40e12},
        {"everything", {12, 13, 14, 15}, {3}, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bought);
        // Level 9 is what area 3 asks for, the highest of the three, so only the price is left to
        // meet.
        GradeMgr::Instance().SetCurGrade(9);
        for (int area : c.areas) {
            // Exactly the price is put in the wallet, because areas are paid for here while
            // airports are unlocked free.
            SetGold(Area(area).GetUnlockCost());
            Area(area).Unlock();
            ASSERT_EQ(Area(area).State(), UnlockState::Unlock);
        }
        for (int n : c.airports) Airport(n).Unlock(true);
        EXPECT_DOUBLE_EQ(World().NextPurchasePrice(), c.next);
        // Below the share a gift is paid whole; above it, the share.
        EXPECT_DOUBLE_EQ(World().AdvertGift(1'000.0), std::min(1'000.0, 0.15 * c.next));
        // 1e30 is above any finite share in the table: in a new game it is cut to 0.15 * 1500 =
        // 225. With nothing left to buy the share is infinite, so the gift is paid whole.
        EXPECT_DOUBLE_EQ(World().AdvertGift(1e30), c.next == inf ? 1e30 : 0.15 * c.next);
    }
}
