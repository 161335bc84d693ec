// The lucky wheel (weighted draw, payouts, the spin button), the rating
// prompt at its two airport milestones, and the dormant daily sign-in driven
// by a table of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "TableRows.h"
#include "core/LocalSave.h"
#include "core/ScenarioHooks.h"
#include "platform/core/Random.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/RatingBridge.h"
#include "progression/RateMgr.h"
#include "progression/ShopActions.h"
#include "progression/ShopSpinDump.h"
#include "progression/SignMgr.h"
#include "progression/SpinMgr.h"
#include "progression/TaskMgr.h"
#include "refdata/RefSign.h"
#include "refdata/RefSpin.h"
#include "refdata/RefTask.h"
#include "routes/LineProxy.h"
#include "ui/MsgTipWindow.h"
#include "ui/RateWindow.h"
#include "ui/WindowMgr.h"

namespace {

// Noon UTC, so that whole-day steps stay on distinct local dates in any time zone.
constexpr double T0 = 1'766'491'200.0;  // 2025-12-23 12:00:00 UTC
// Seconds in a day, 24 * 3600. The sign-in counts calendar dates, so steps of whole days move its
// interval by whole numbers.
constexpr double DAY = 86'400.0;

using tablerows::SpinRow;

// Set-up fixes the clock and adds the areas but does not start the world. Each test calls Start
// itself, which lets SignTest put its own tables in place first.
struct SpinRateSignTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        engine::WallClock::Simulate(T0);
        ThreeAreas();
    }
    // Init runs again after the rows change, so that infoList and totalProbability follow the new
    // table. Call it after the managers are started, since a reset of the singletons would drop
    // what it built.
    static void SetSpin(const std::vector<SpinRow>& rows) {
        tablerows::SetSpin(rows);
        SpinMgr::Instance().Init();
    }
    // A route between airports 1 and 2, so that the world earns.
    static double Earn() {
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 50}}, &Airport(1),
                                                &Airport(2), nullptr);
        // release() gives up the test's ownership, because the message carries a raw pointer. The
        // income is read straight after the post, so the route has to count by the time Post
        // returns.
        Send::Post(SendType::AddLine, 1, line.release());
        return World().SecondIncome();
    }
    static double Diamond() { return CurrencyMgr::Instance().Diamond(); }
};

}  // namespace

TEST_F(SpinRateSignTest, ADrawLandsOnTheFirstRowWhoseRunningWeightReachesIt) {
    Start();
    // An empty wheel draws 0, which is not the index of any row used in these tests.
    SetSpin({});
    EXPECT_EQ(SpinMgr::Instance().GetSpinIndex(), 0);
    SetSpin({{4, RewardType::Coin, 1, 50}, {7, RewardType::Coin, 1, 30}, {9, RewardType::Coin, 1, 20}});
    EXPECT_EQ(SpinMgr::Instance().totalProbability, 100);
    // The running weights are 50, 80 and 100. A draw of 50 still belongs to row 4, while 51 passes
    // it and stops at row 7, because 80 is the first sum to reach it. 101 is above the total and
    // falls to the last row. The indices differ from the positions in the list, so returning a
    // position would fail here.
    for (auto [r, index] : std::vector<std::pair<int, int>>{{1, 4}, {50, 4}, {51, 7}, {80, 7}, {81, 9}, {100, 9}, {101, 9}})
        EXPECT_EQ(SpinMgr::Instance().IndexForDraw(r), index) << r;
    EXPECT_EQ(SpinMgr::Instance().GetSpinInfo(7)->refSpin->Index, 7);
    EXPECT_EQ(SpinMgr::Instance().GetSpinInfo(5), nullptr);
}

TEST_F(SpinRateSignTest, SeededDrawsFollowTheWeights) {
    Start();
    // The shipped wheel's weights.
    SetSpin({{1, RewardType::Coin, 300, 30}, {2, RewardType::Diamond, 5, 18}, {3, RewardType::Coin, 900, 20},
             {4, RewardType::Diamond, 10, 9}, {5, RewardType::Coin, 1800, 12}, {6, RewardType::Diamond, 25, 3},
             {7, RewardType::Coin, 3600, 6}, {8, RewardType::Coin, 7200, 2}});
    // The fixed seed makes the draws repeatable. The widest spread is that of the 30 % row, with a
    // standard deviation of about 0.0046 over 10,000 draws, so the tolerance of 0.015 is more than
    // three of them.
    engine::Random::InitState(20261223);
    constexpr int N = 10'000;
    std::map<int, int> hits;
    for (int i = 0; i < N; ++i) ++hits[SpinMgr::Instance().GetSpinIndex()];
    // Eight different results mean that every row came up and no stray index such as 0 did. It is
    // checked before the loop, because hits[...] inserts a zero entry for an index that was never
    // drawn.
    ASSERT_EQ(hits.size(), 8u);
    for (const auto& info : SpinMgr::Instance().infoList) {
        // Dividing by 100 gives the expected share only because these eight weights add up to 100.
        const double expected = static_cast<double>(info->refSpin->Probability) / 100.0;
        EXPECT_NEAR(static_cast<double>(hits[info->refSpin->Index]) / N, expected, 0.015) << info->refSpin->Index;
    }
}

TEST_F(SpinRateSignTest, RowsPayByTheirRewardType) {
    Start();
    const double income = Earn();
    // The expected cash values below are the caps, so the income must be high enough to reach
    // them. Above 0.75 a second, 150 seconds earn more than 112.5 and 600 seconds more than 450,
    // well over 225.
    ASSERT_GT(income, 0.0);
    // A cash slot is an advert's gift: its seconds of income, held to 15 %
    // of the next purchase (airport 2 at 1,500) for the slot of the most
    // seconds, and to the square root of its share of those seconds for the
    // others: ten minutes pay 225, two and a half minutes (a quarter) 112.5.
    ASSERT_GT(income * 150, 112.5);
    // The cap of the longest slot is 0.15 * 1500 = 225. The 150-second slot has a share of 150 /
    // 600 = 0.25, whose square root is 0.5, hence 112.5. The weights do not matter here, as rows
    // are fetched by index and not drawn.
    SetSpin({{1, RewardType::Coin, 600, 1}, {2, RewardType::Diamond, 5, 1}, {3, RewardType::Item, 9, 1},
             {4, RewardType::Coin, 150, 1}});
    struct Case {
        int index;
        double value, gold, diamond;
    };
    // Each case expects the wallet to be the starting 100 cash and 10 diamonds plus the value in
    // one currency, such as 100 + 225 = 325. The item row reports 1 whatever its number, here 9,
    // and adds to neither.
    for (const Case& c : {Case{1, 225, 325, 10}, Case{2, 5, 100, 15}, Case{3, 1, 100, 10},
                          Case{4, 112.5, 212.5, 10}}) {
        SetGold(100);
        CurrencyMgr::Instance().SetDiamond(10);
        const SpinInfo& info = *SpinMgr::Instance().GetSpinInfo(c.index);
        EXPECT_DOUBLE_EQ(info.GetRewardValue(), c.value) << c.index;
        info.GetReward();
        EXPECT_DOUBLE_EQ(Gold(), c.gold) << c.index;
        EXPECT_DOUBLE_EQ(Diamond(), c.diamond) << c.index;
    }
}

TEST_F(SpinRateSignTest, TheSpinButtonWatchesAnAdvertThenTurnsThreeSecondsAndPays) {
    // No route: flights would add cash while the wheel turns (income-scaled
    // payouts are checked above).
    Start();
    // The fly text ends with the number of flying pieces: the diamond row shows as many as it
    // pays, the cash and item rows show 20.
    struct Case {
        SpinRow row;
        double diamond;
        std::string fly;
    };
    const std::vector<Case> cases = {
        {{2, RewardType::Diamond, 5, 1}, 5, "ShowFlyCoin enum ? 5"},
        {{1, RewardType::Coin, 600, 1}, 0, "ShowFlyCoin enum ? 20"},
        {{3, RewardType::Item, 9, 1}, 0, "ShowFlyCoin enum ? 20"},
    };
    for (const Case& c : cases) {
        // The wheel lays out the rows it finds when it opens: close it
        // before the rows change under it, as the player would.
        WindowMgr::Instance().CloseWindow("SpinWindow");
        Frames(30);
        SetSpin({c.row});
        CurrencyMgr::Instance().SetDiamond(0);
        // Without an advert the click is still accepted and returns true, but it only shows the
        // tip. The 200 frames that follow are longer than a whole turn, so a wheel that had
        // started anyway would have paid by then.
        engine::AdNetwork::Get().SetMode(engine::AdMode::Never);
        posts.clear();
        EXPECT_TRUE(ActSpin());
        EXPECT_EQ(MsgTipWindow::ShownText(), "Please wait, AD not ready");
        Frames(200);
        EXPECT_FALSE(Logged("Get Spin: " + std::to_string(c.row.index)));
        EXPECT_TRUE(PostsOf({"ShowFlyCoin"}).empty());

        engine::AdNetwork::Get().SetMode(engine::AdMode::Always);
        EXPECT_TRUE(ActSpin());
        Frames(12);  // the reward arrives 0.1 s after the advert
        EXPECT_TRUE(Logged("Get Spin: " + std::to_string(c.row.index)));
        EXPECT_TRUE(SpinTurning());
        // The return value tells the two refusals apart: true with a tip when no advert is ready,
        // false when the wheel is already turning.
        EXPECT_FALSE(ActSpin());  // ignored while the wheel turns
        Frames(150);              // 2.5 s: still turning, nothing paid
        EXPECT_TRUE(PostsOf({"ShowFlyCoin"}).empty());
        EXPECT_DOUBLE_EQ(Diamond(), 0.0);
        // At 60 frames a second the turn takes 180 frames and starts about 6 frames after the
        // click. After 12 + 150 = 162 frames it is still running, and after 202 it has ended and
        // paid.
        Frames(40);
        EXPECT_FALSE(SpinTurning());
        EXPECT_DOUBLE_EQ(Diamond(), c.diamond) << c.row.index;
        EXPECT_EQ(PostsOf({"ShowFlyCoin"}), std::vector<std::string>{c.fly}) << c.row.index;
        // The next case checks that no "Get Spin" line is logged without an advert, so it must
        // start from an empty log.
        engine::Log::ClearCapture();
    }
}

TEST_F(SpinRateSignTest, TheRatePromptOpensAtTheTwoMilestonesOnly) {
    Start();
    RateMgr::Instance().Init();
    // Enough cash that no upgrade below is refused for its price.
    SetGold(1e15);
    struct Case {
        const char* what;
        void (*act)();
        bool opens;
    };
    // The cases run in order and build on each other: airport 1 climbs from 13 through 14 and 15
    // to 16. The prompt belongs to reaching exactly level 15, not to every level from there on,
    // and the last case shows that reaching it again asks again.
    const std::vector<Case> cases = {
        {"airport 1 to level 14", [] { Airport(1).SetLevel(13); Airport(1).Upgrade(); }, false},
        {"airport 1 to level 15", [] { Airport(1).Upgrade(); }, true},
        {"airport 1 to level 16", [] { Airport(1).Upgrade(); }, false},
        {"airport 2 unlocked", [] { Airport(2).Unlock(true); }, false},
        {"airport 3 unlocked", [] { Airport(3).Unlock(true); }, true},
        {"airport 3 to level 2", [] { Airport(3).Upgrade(); }, false},
        {"airport 1 at level 15 again", [] { Airport(1).SetLevel(14); Airport(1).Upgrade(); }, true},
    };
    auto rateOpen = [] {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), RateWindow::kTypeName) != open.end();
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(rateOpen(), c.opens) << c.what;
        WindowMgr::Instance().CloseWindow<RateWindow>();
    }
    // The counter is static and may already hold earlier calls, so only the difference is checked.
    const int before = engine::RatingBridge::CallCount();
    RateMgr::Instance().ShowRate();
    EXPECT_EQ(engine::RatingBridge::CallCount(), before + 1);
    EXPECT_TRUE(Logged("ShowRate"));
}

namespace {

// StartSign can be called twice in one test to act as a new run: the managers and tables are
// rebuilt, while the saved keys and the simulated clock carry over.
struct SignTest : SpinRateSignTest {
    // Days 1-3 pay 1000, 2000 and 5000; a sign-in task of two days.
    void StartSign() {
        Singletons::ResetAllForTests();
        RefDataMgr::ClearTables();
        ThreeAreas();
        for (auto [day, reward] : std::vector<std::pair<int, int>>{{1, 1000}, {2, 2000}, {3, 5000}}) {
            auto row = std::make_unique<RefSign>();
            row->Day = day;
            row->RewardType = RewardType::Coin;
            row->RewardNum = reward;
            RefSign::cacheMap.Set(day, std::move(row));
        }
        auto task = std::make_unique<RefTask>();
        task->TaskId = 1;
        task->TaskType = TaskType::SignInDay;
        task->Condition = 2;
        RefTask::cacheMap.Set(1, std::move(task));
        Start();
        TaskMgr::Instance().Init();
        SignMgr::Instance().Init();
        // Cash is zeroed at every start, so Gold shows only what was claimed in the current run.
        SetGold(0);
        posts.clear();
    }
    static std::vector<SignState> States() {
        std::vector<SignState> out;
        for (const auto& info : SignMgr::Instance().signInfoList) out.push_back(info->signState);
        return out;
    }
    static SignMgr& Sign() { return SignMgr::Instance(); }
};

using S = SignState;

}  // namespace

TEST_F(SignTest, AFreshInstallCanClaimDayOneAtOnce) {
    StartSign();
    EXPECT_EQ(Sign().SignDay(), 0);
    EXPECT_FALSE(LocalSave::HasKey("LastSignedTime"));
    // With nothing saved, the last claim reads as yesterday. That gives an interval of 1 and opens
    // day 1 without writing the key.
    EXPECT_EQ(Sign().LastSignedTime(), SignMgr::DateText(SignMgr::Today() - std::chrono::days{1}));
    EXPECT_EQ(Sign().dayInterval, 1);
    EXPECT_EQ(States(), (std::vector<S>{S::CanSign, S::SignLock, S::SignLock}));
    EXPECT_TRUE(Sign().HasCanSign());
}

TEST_F(SignTest, OneClaimPerCalendarDayAndMissedDaysDoNotReset) {
    StartSign();
    Sign().TrySign(2);  // not the next day
    EXPECT_DOUBLE_EQ(Gold(), 0.0);
    Sign().TrySign(1);
    EXPECT_DOUBLE_EQ(Gold(), 1000.0);
    EXPECT_EQ(LocalSave::GetInt("SignInDay"), 1);
    // The task message goes out before the day change, and the count is already saved, which
    // matters because tasks read their counter from its key.
    EXPECT_EQ(PostsOf({"TaskValueChange", "SignDayChange"}), (std::vector<std::string>{"TaskValueChange enum", "SignDayChange 1"}));
    const std::string monday = LocalSave::GetString("LastSignedTime");
    EXPECT_TRUE(std::regex_match(monday, std::regex(R"(\d{1,2}/\d{1,2}/\d{4} 12:00:00 AM)"))) << monday;
    EXPECT_EQ(SignMgr::ParseDateText(monday), SignMgr::Today());
    EXPECT_EQ(Sign().dayInterval, 0);
    EXPECT_EQ(States(), (std::vector<S>{S::Signed, S::SignLock, S::SignLock}));
    // Later the same day: nothing more.
    engine::WallClock::Advance(DAY / 4);
    Sign().TrySign(1);
    Sign().TrySign(2);
    EXPECT_FALSE(Sign().HasCanSign());
    EXPECT_DOUBLE_EQ(Gold(), 1000.0);
    // Tuesday skipped, Wednesday opens the next row; a new run reads the count and date back.
    engine::WallClock::Advance(2 * DAY);
    // Two days have gone by, yet day 2 opens and not day 3: the next row follows from the claim
    // count of 1, not from the days passed.
    StartSign();
    EXPECT_EQ(Sign().dayInterval, 2);
    EXPECT_EQ(States(), (std::vector<S>{S::Signed, S::CanSign, S::SignLock}));
    Sign().TrySign(2);
    EXPECT_DOUBLE_EQ(Gold(), 2000.0);
    // The claim count is the sign-in tasks' counter.
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->taskState, TaskState::Complete);
    EXPECT_EQ(Count("TaskComplete 1"), 1u);
    // After the last row nothing can be claimed any more.
    // The sign window refreshes its rows when it opens.
    engine::WallClock::Advance(DAY);
    // The second claim left day 3 locked. A day has passed since, so this refresh can open it.
    Sign().RefreshList();
    Sign().TrySign(3);
    engine::WallClock::Advance(DAY);
    EXPECT_FALSE(Sign().HasCanSign());
    EXPECT_EQ(States(), (std::vector<S>{S::Signed, S::Signed, S::Signed}));
    EXPECT_EQ(Sign().SignDay(), 3);
}

TEST_F(SignTest, AClockMovedBackOrAnUnknownDayClaimsNothing) {
    StartSign();
    Sign().TrySign(1);
    engine::WallClock::Advance(-2 * DAY);
    // The interval was 0 after the claim. HasCanSign measures it again, so it has to run before
    // dayInterval is read.
    EXPECT_FALSE(Sign().HasCanSign());
    EXPECT_EQ(Sign().dayInterval, -2);
    Sign().TrySign(2);
    Sign().TrySign(9);
    EXPECT_TRUE(Logged("signInfo is null:9"));
    EXPECT_DOUBLE_EQ(Gold(), 1000.0);
    EXPECT_EQ(Sign().SignDay(), 1);
}

TEST_F(SignTest, ADateTextThatCannotBeReadCountsAsYesterday) {
    // The key is written before StartSign because the sign-in reads it while starting. The text is
    // not in the month/day/year form that a claim saves, and the fallback to yesterday keeps the
    // player from being locked out.
    LocalSave::SetString("LastSignedTime", "23.12.2025 00:00:00");
    StartSign();
    EXPECT_EQ(Sign().dayInterval, 1);
    Sign().TrySign(1);
    EXPECT_DOUBLE_EQ(Gold(), 1000.0);
    EXPECT_EQ(SignMgr::ParseDateText(LocalSave::GetString("LastSignedTime")), SignMgr::Today());
    // Matching the pattern is not enough: month 13 and February 30 have the right shape but are no
    // calendar dates.
    for (const char* bad : {"", "13/1/2025 12:00:00 AM", "2/30/2025 12:00:00 AM", "soon"})
        EXPECT_FALSE(SignMgr::ParseDateText(bad).has_value()) << bad;
}

TEST_F(SignTest, TheDumpShowsTheClaimCountAndTheWheel) {
    StartSign();
    // The wheel is set after StartSign, which resets the singletons. The dumped total is the plain
    // sum 30 + 18 = 48, not scaled to 100.
    SetSpin({{1, RewardType::Coin, 300, 30}, {2, RewardType::Diamond, 5, 18}});
    Sign().TrySign(1);
    EXPECT_EQ(SpinDumpSection().dump(),
              R"({"totalProbability":48,"rows":[{"index":1,"rewardType":"Coin","value":300,"probability":30},)"
              R"({"index":2,"rewardType":"Diamond","value":5,"probability":18}]})");
    RegisterShopSpinDump();
    // The flag makes a section that was never registered fail the test, as the loop alone would
    // then check nothing.
    bool listed = false;
    for (const auto& [name, section] : ScenarioHooks::DumpSections()) {
        if (name != "signDay") continue;
        listed = true;
        EXPECT_EQ(section(), 1);
    }
    EXPECT_TRUE(listed);
}
