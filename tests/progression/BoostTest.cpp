// Boost timers on the wall clock: additive multiplier, runs that survive a
// restart, expiry, the backpack, and the 60-second flying-bonus wait.
#include <gtest/gtest.h>

#include <cmath>

#include "ProgressionFixture.h"
#include "platform/time/Time.h"
#include "progression/BoostMgr.h"
#include "progression/ProgressionDump.h"
#include "world/CurrencyMgr.h"

namespace {

constexpr int64_t T0 = 1'700'000'000;

struct BoostTest : ProgressionFixture {
    void SetUp() override {
        ProgressionFixture::SetUp();
        engine::WallClock::Simulate(static_cast<double>(T0));
        // The second x2 row must not count: a timer takes the first row of its kind.
        WriteTable("boost", "Index\tBoostType\tMultiple\tTime\tIconStr",
                   {"1\tBoost_x2\t2\t100\ticon_x2", "2\tBoost_x4\t4\t300\ticon_x4", "3\tBoost_x5\t5\t3600\ticon_x5",
                    "4\tBoost_x2\t9\t50\ticon_other"});
    }
    BoostMgr& Start() {
        Singletons::ResetAllForTests();
        LoadTables();
        CurrencyMgr::Instance().Init();
        BoostMgr::Instance().Init();
        return BoostMgr::Instance();
    }
    // Frames of `dt` game seconds, the wall clock moving with them.
    static void RunFor(double seconds, float dt = 0.25f) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) {
            engine::Time::Advance(dt);
            engine::WallClock::Advance(dt);
            BoostMgr::Instance().Update();
        }
    }
    static int64_t Now() { return static_cast<int64_t>(engine::WallClock::NowSeconds()); }
    BoostTimer& Timer(BoostType t) { return *BoostMgr::Instance().GetTimer(t); }
};

}  // namespace

TEST_F(BoostTest, FreshInstallHasStoppedTimersAndMultiplierOne) {
    BoostMgr& m = Start();
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 1.0f);
    ASSERT_EQ(m.infoList.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.infoList[i]->index, i + 1);
    ASSERT_EQ(m.timerList.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const BoostTimer& t = *m.timerList[i];
        EXPECT_EQ(static_cast<int>(t.type), i);
        EXPECT_FALSE(t.inUse);
        EXPECT_EQ(t.TotalTime(), 0);
        EXPECT_EQ(t.OffestTime, -T0);
    }
    EXPECT_FLOAT_EQ(Timer(BoostType::Boost_x2).multiple, 2.0f);
    EXPECT_EQ(Timer(BoostType::Boost_x2).iconStr, "icon_x2");
    // No row of this kind: the timer exists with multiple 1 and no icon.
    EXPECT_FLOAT_EQ(Timer(BoostType::Boost_x10).multiple, 1.0f);
    EXPECT_EQ(Timer(BoostType::Boost_x10).iconStr, "");
    // Each timer counted once at start, announcing itself and nothing else.
    EXPECT_EQ(posts.size(), 9u);
    EXPECT_EQ(posts.front(), fmt::format("BoostTime Boost_x2 {}L 2f", -T0));
    EXPECT_EQ(Count("EnableProfitUI false"), 0u);
    // Stopped timers do not count per frame.
    posts.clear();
    RunFor(5.0);
    EXPECT_EQ(posts.size(), 0u);
}

TEST_F(BoostTest, MultiplesOfRunningTimersAdd) {
    struct Case {
        std::vector<BoostType> running;
        float total;
    };
    const Case cases[] = {
        {{BoostType::Boost_x2}, 2.0f},
        {{BoostType::Boost_x2, BoostType::Boost_x4}, 6.0f},
        {{BoostType::Boost_x2, BoostType::Boost_x5}, 7.0f},
        {{BoostType::Boost_x2, BoostType::Boost_x4, BoostType::Boost_x5}, 11.0f},
        {{BoostType::Boost_x4, BoostType::Boost_x10}, 5.0f},  // a kind without a row adds 1
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        BoostMgr& m = Start();
        for (BoostType t : c.running) m.AddTime(t, 60);
        EXPECT_FLOAT_EQ(m.GetTotalMul(), c.total);
        EXPECT_FLOAT_EQ(m.TotalMul, c.total);
    }
}

TEST_F(BoostTest, EndingBoostDropsOutAtItsNextCountAndHidesProfit) {
    BoostMgr& m = Start();
    m.AddTime(BoostType::Boost_x2, 100);
    m.AddTime(BoostType::Boost_x4, 300);
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 6.0f);
    RunFor(99.0);
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 6.0f);
    EXPECT_EQ(Count("EnableProfitUI false"), 0u);
    RunFor(1.25);  // the x2 ends at T0+100 and is found out within a second
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 4.0f);
    EXPECT_FALSE(Timer(BoostType::Boost_x2).inUse);
    EXPECT_TRUE(Timer(BoostType::Boost_x4).inUse);
    EXPECT_EQ(Count("EnableProfitUI false"), 1u);
    // The ended timer keeps its end time and is not counted any more.
    EXPECT_EQ(Timer(BoostType::Boost_x2).TotalTime(), T0 + 100);
    RunFor(10.0);
    EXPECT_EQ(Count("EnableProfitUI false"), 1u);
    EXPECT_EQ(Count("BoostTime Boost_x2 0L 2f"), 1u);
}

TEST_F(BoostTest, RunningTimerCountsOnceASecond) {
    BoostMgr& m = Start();
    m.AddTime(BoostType::Boost_x4, 300);
    posts.clear();
    RunFor(10.0, 1.0f / 64.0f);
    EXPECT_EQ(posts.size(), 10u);
    EXPECT_EQ(posts.back(), "BoostTime Boost_x4 290L 4f");
}

TEST_F(BoostTest, BuyingTwiceExtendsTheEnd) {
    BoostMgr& m = Start();
    m.AddBoost(2);  // 300 s of x4, spent at once
    EXPECT_EQ(Timer(BoostType::Boost_x4).TotalTime(), T0 + 300);
    RunFor(10.0);
    m.AddBoost(2);
    EXPECT_EQ(Timer(BoostType::Boost_x4).TotalTime(), T0 + 600);
    // A running boost is not restarted: its last look is the count of a moment ago.
    EXPECT_EQ(Timer(BoostType::Boost_x4).LastTime(), T0 + 10);
    EXPECT_EQ(store.GetString("BoostTotalTime_Boost_x4"), fmt::format("{}", T0 + 600));
    EXPECT_EQ(m.GetInfo(2)->BoostBackpack(), 0);
    EXPECT_EQ(store.GetInt("BoostBackpack_2"), 0);
}

TEST_F(BoostTest, BoostBoughtAfterOldRunEndedStartsFromNow) {
    BoostMgr& m = Start();
    m.AddBoost(1);
    RunFor(100.0 + 3600.0, 1.0f);
    ASSERT_FALSE(Timer(BoostType::Boost_x2).inUse);
    const int64_t now = Now();
    m.AddBoost(1);
    EXPECT_EQ(Timer(BoostType::Boost_x2).TotalTime(), now + 100);
    EXPECT_EQ(Timer(BoostType::Boost_x2).LastTime(), now);
    EXPECT_EQ(store.GetString("BoostLastTime_Boost_x2"), fmt::format("{}", now));
    EXPECT_TRUE(Timer(BoostType::Boost_x2).inUse);
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 2.0f);
}

TEST_F(BoostTest, RunSurvivesRestartOnlyWhileItsEndLiesAhead) {
    struct Case {
        double away;
        bool running;
        int64_t left;
    };
    for (const Case& c : {Case{40.0, true, 60}, Case{200.0, false, -100}}) {
        store.DeleteAll();
        engine::WallClock::Simulate(static_cast<double>(T0));
        Start().AddTime(BoostType::Boost_x5, 100);
        BoostMgr::Instance().AddTime(BoostType::Boost_x4, 1000);
        Send::SendMsg(SendType::SaveGame);
        EXPECT_EQ(store.GetString("BoostLastTime_Boost_x5"), fmt::format("{}", T0));
        engine::WallClock::Advance(c.away);
        posts.clear();
        BoostMgr& m = Start();
        const BoostTimer& t = Timer(BoostType::Boost_x5);
        EXPECT_EQ(t.inUse, c.running) << c.away;
        EXPECT_EQ(t.OffestTime, c.left) << c.away;
        EXPECT_EQ(t.TotalTime(), T0 + 100);
        EXPECT_FLOAT_EQ(m.GetTotalMul(), c.running ? 9.0f : 4.0f) << c.away;
        // A run that ended while the game was closed is not announced as ending.
        EXPECT_EQ(Count("EnableProfitUI false"), 0u);
        EXPECT_EQ(Count(fmt::format("BoostTime Boost_x5 {}L 5f", c.left)), 1u);
        if (c.running) {
            RunFor(60.5);
            EXPECT_FALSE(t.inUse);
            EXPECT_EQ(Count("EnableProfitUI false"), 1u);
        }
    }
}

// A clock moved back, while the game runs or while it is closed, gives a
// boost no more time: it runs for the time it was bought for, and no longer.
TEST_F(BoostTest, AClockMovedBackNeverLengthensABoost) {
    struct Case {
        const char* what;
        bool restart;       // the clock moves while the game is closed
        double playBefore;  // seconds run before the move
        double back;        // seconds the clock moves back
    };
    const Case cases[] = {
        {"an hour back while it runs", false, 40.0, 3600.0},
        {"two seconds back while it runs", false, 40.0, 2.0},
        {"a day back while closed", true, 40.0, 86400.0},
        {"back to before it was bought, while closed", true, 99.0, 200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        engine::WallClock::Simulate(static_cast<double>(T0));
        Start().AddTime(BoostType::Boost_x4, 300);
        RunFor(c.playBefore);
        if (c.restart) Send::SendMsg(SendType::SaveGame);
        engine::WallClock::Advance(-c.back);
        if (c.restart) Start();
        const BoostTimer& t = Timer(BoostType::Boost_x4);
        RunFor(300.0 - c.playBefore - 1.0);
        EXPECT_TRUE(t.inUse);
        RunFor(1.5);
        EXPECT_FALSE(t.inUse);
        EXPECT_FLOAT_EQ(BoostMgr::Instance().GetTotalMul(), 1.0f);
    }
}

// An ended boost stays ended when the clock goes back before its end, and
// one bought then runs from now for its own time only.
TEST_F(BoostTest, AClockMovedBackDoesNotWakeAnEndedBoost) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        store.DeleteAll();
        engine::WallClock::Simulate(static_cast<double>(T0));
        BoostMgr& m = Start();
        m.AddBoost(1);  // 100 s of x2
        RunFor(150.0);
        ASSERT_FALSE(Timer(BoostType::Boost_x2).inUse);
        engine::WallClock::Advance(-120.0);  // back to 30 s after it was bought
        if (restart) {
            Start();
            EXPECT_FALSE(Timer(BoostType::Boost_x2).inUse);
        }
        const int64_t now = Now();
        BoostMgr::Instance().AddBoost(1);
        EXPECT_EQ(Timer(BoostType::Boost_x2).TotalTime(), now + 100);
        RunFor(99.0);
        EXPECT_TRUE(Timer(BoostType::Boost_x2).inUse);
        RunFor(1.5);
        EXPECT_FALSE(Timer(BoostType::Boost_x2).inUse);
    }
}

TEST_F(BoostTest, UnreadableSavedTimeReadsAsNeverStarted) {
    store.SetString("BoostTotalTime_Boost_x2", "soon");
    BoostMgr& m = Start();
    EXPECT_EQ(Timer(BoostType::Boost_x2).TotalTime(), 0);
    EXPECT_FALSE(Timer(BoostType::Boost_x2).inUse);
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 1.0f);
    EXPECT_TRUE(Logged("BoostTotalTime_Boost_x2 is not a whole number: soon"));
}

TEST_F(BoostTest, BackpackStockAndRefusedSpending) {
    BoostMgr& m = Start();
    m.AddBoost(3, false);
    BoostInfo& info = *m.GetInfo(3);
    EXPECT_EQ(info.BoostBackpack(), 1);
    EXPECT_EQ(store.GetInt("BoostBackpack_3"), 1);
    EXPECT_FALSE(Timer(BoostType::Boost_x5).inUse);

    info.Use(2);
    EXPECT_TRUE(Logged("Not much boost_3"));
    EXPECT_EQ(info.BoostBackpack(), 1);
    EXPECT_EQ(Timer(BoostType::Boost_x5).TotalTime(), 0);

    m.AddBoost(3, false);
    info.Use(2);
    EXPECT_EQ(info.BoostBackpack(), 0);
    EXPECT_EQ(Timer(BoostType::Boost_x5).TotalTime(), T0 + 7200);

    // The stock is read back on the next start.
    m.AddBoost(1, false);
    EXPECT_EQ(Start().GetInfo(1)->BoostBackpack(), 1);
}

TEST_F(BoostTest, UnknownRowOrTimerChangesNothing) {
    BoostMgr& m = Start();
    m.AddBoost(99);
    EXPECT_TRUE(Logged("4"));  // the number of boost rows
    EXPECT_EQ(m.GetInfo(99), nullptr);
    m.AddTime(static_cast<BoostType>(42), 100);
    for (const auto& t : m.timerList) EXPECT_FALSE(t->inUse);
    EXPECT_FLOAT_EQ(m.GetTotalMul(), 1.0f);
}

TEST_F(BoostTest, FlyingBonusEveryFiveMinutesAfterThePreviousWentAway) {
    BoostMgr& m = Start();
    RunFor(299.75);
    EXPECT_FALSE(m.IsShowFly());
    EXPECT_EQ(Count("ShowFlyReward"), 0u);
    RunFor(0.25);
    EXPECT_TRUE(m.IsShowFly());
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    // Never a second one while one is out, however long it waits.
    RunFor(900.0);
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    EXPECT_FLOAT_EQ(m.CurShowFlyTime(), 0.0f);
    Send::SendMsg(SendType::HideFlyReward);
    EXPECT_FALSE(m.IsShowFly());
    RunFor(299.75);
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    RunFor(0.25);
    EXPECT_EQ(Count("ShowFlyReward"), 2u);
}

// Five minutes of frames of the game's frame times bring the bonus on the
// frame they add up to, and the next five minutes as many frames after the
// pickup goes away (summed in single precision, 1/60 s frames came two
// frames late, 1/144 s four frames early).
TEST_F(BoostTest, TheFlyingBonusComesOnTheFrameItsFiveMinutesEnd) {
    struct Case {
        float dt;
        int frames;
    };
    for (const Case c : {Case{1.0f / 60.0f, 18000}, Case{1.0f / 30.0f, 9000}, Case{1.0f / 144.0f, 43200}}) {
        SCOPED_TRACE(c.frames);
        BoostMgr& m = Start();
        const size_t shown = Count("ShowFlyReward");
        for (int round = 0; round < 2; ++round) {
            for (int i = 1; i < c.frames; ++i) {
                engine::Time::Advance(c.dt);
                m.Update();
            }
            EXPECT_FALSE(m.IsShowFly()) << "round " << round;
            engine::Time::Advance(c.dt);
            m.Update();
            EXPECT_TRUE(m.IsShowFly()) << "round " << round;
            EXPECT_EQ(Count("ShowFlyReward"), shown + static_cast<size_t>(round) + 1);
            Send::SendMsg(SendType::HideFlyReward);
        }
    }
}

TEST_F(BoostTest, DumpListsTheMultiplierAndEveryTimer) {
    BoostMgr& m = Start();
    m.AddTime(BoostType::Boost_x4, 30);
    const auto j = BoostsDumpSection();
    EXPECT_FLOAT_EQ(j.at("totalMul").get<float>(), 4.0f);
    ASSERT_EQ(j.at("timers").size(), 9u);
    EXPECT_EQ(j.at("timers")[1].at("type"), "Boost_x4");
    EXPECT_EQ(j.at("timers")[1].at("inUse"), true);
    EXPECT_EQ(j.at("timers")[1].at("totalTime").get<int64_t>(), T0 + 30);
    EXPECT_EQ(j.at("timers")[0].at("inUse"), false);
}
