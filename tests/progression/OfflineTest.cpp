// Offline earnings: the stamp on leave and resume, the paid time with its
// cap, the threshold that asks for the offline window, and the offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "progression/CEOMgr.h"
#include "progression/OfflineMgr.h"
#include "routes/LineProxy.h"
#include "ui/WindowMgr.h"

namespace {

constexpr double T0 = 1'800'000'000.0;

struct OfflineTest : WorldFixture {
    std::vector<int64_t> asked;  // seconds the offline window was asked to open with

    void SetUp() override {
        WorldFixture::SetUp();
        engine::WallClock::Simulate(T0);
        OfflineMgr::SetOpenWindow([this](int64_t s) { asked.push_back(s); });
    }
    void TearDown() override {
        OfflineMgr::SetOpenWindow(nullptr);
        WorldFixture::TearDown();
    }
    static OfflineMgr& Offline() { return OfflineMgr::Instance(); }
    static void EarnFortyFourPerSecond() {
        ThreeAreas();
        Start();
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 28.5f}},
                                                &Airport(1), &Airport(2), nullptr);
        Send::Post(SendType::AddLine, 1, line.release());
        ASSERT_DOUBLE_EQ(World().SecondIncome(), 44.0);
    }
};

TEST_F(OfflineTest, TimeAwayIsCappedAndOnlyAMinuteOrMoreAsksForTheWindow) {
    struct Case {
        double away;
        float awayTime;  // summed AwayTime additions, minutes
        int64_t off;
        bool window;
    };
    const std::vector<Case> cases = {
        {59, 0, 59, false},         {60, 0, 60, true},       {200, 0, 200, true},
        {172800, 0, 300, true},     {172800, 10, 900, true}, {700, 2.5f, 450, true},
        {-500, 0, -500, false},  // the clock moved backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        Singletons::ResetAllForTests();
        engine::Log::ClearCapture();
        asked.clear();
        CEOMgr::Instance().additionDic[CEOSkillType::AwayTime] = c.awayTime;
        Offline().Init();
        Offline().OnPause(true);
        const auto left = static_cast<int64_t>(engine::WallClock::NowSeconds());
        EXPECT_EQ(store.GetString("OfflineDate"), std::to_string(left));
        engine::WallClock::Advance(c.away);
        EXPECT_EQ(Offline().CountOffTime(), c.off);
        Offline().OnPause(false);
        EXPECT_TRUE(Logged("OffTime :" + std::to_string(c.off)));
        EXPECT_EQ(asked, c.window ? std::vector<int64_t>{c.off} : std::vector<int64_t>{});
        // Every resume stamps now, so the next measurement starts here.
        const int64_t now = left + static_cast<int64_t>(c.away);
        EXPECT_EQ(Offline().OfflineDate(), now);
        EXPECT_EQ(store.GetString("OfflineDate"), std::to_string(now));
        EXPECT_EQ(Offline().CountOffTime(), 0);
    }
}

TEST_F(OfflineTest, AFreshInstallAndAnUnstartedManagerMeasureNothing) {
    Offline().OnPause(true);  // before Init: ignored
    EXPECT_FALSE(store.HasKey("OfflineDate"));
    Offline().Init();
    EXPECT_EQ(Offline().OfflineDate(), 0);
    engine::WallClock::Advance(100000);
    Offline().OnPause(false);
    EXPECT_TRUE(Logged("OffTime :0"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(store.GetString("OfflineDate"), fmt::format("{}", static_cast<int64_t>(T0) + 100000));
}

TEST_F(OfflineTest, TheStampSurvivesARestart) {
    Offline().Init();
    Offline().OnPause(true);
    Singletons::ResetAllForTests();
    engine::WallClock::Advance(120);
    Offline().Init();
    EXPECT_EQ(Offline().OfflineDate(), static_cast<int64_t>(T0));
    Offline().OnPause(false);
    EXPECT_EQ(asked, std::vector<int64_t>{120});
}

TEST_F(OfflineTest, TheOfferIsIncomeTimesSecondsRaisedByAwayProfit) {
    EarnFortyFourPerSecond();
    struct Case {
        int64_t seconds;
        float profit;
        double reward;
    };
    for (const Case& c : std::vector<Case>{{200, 0.5f, 44.0 * 200 * 1.5}, {300, 0, 13200}, {60, 0.25f, 3300}}) {
        CEOMgr::Instance().additionDic[CEOSkillType::AwayProfit] = c.profit;
        EXPECT_DOUBLE_EQ(OfflineMgr::OfflineReward(c.seconds), c.reward);
    }
    // A boost running now does not pay over the whole time away.
    CEOMgr::Instance().additionDic[CEOSkillType::AwayProfit] = 0.0f;
    Send::SendMsg(SendType::OpenBoost);
    ASSERT_DOUBLE_EQ(World().SecondIncome(), 88.0);
    EXPECT_DOUBLE_EQ(OfflineMgr::OfflineReward(300), 13200.0);
}

// Without a window hook the manager asks the window framework for the
// offline window by name, and only when there is something to offer.
TEST_F(OfflineTest, WithoutAHookTheWindowIsAskedForByNameWhenIncomeIsAboveZero) {
    OfflineMgr::SetOpenWindow(nullptr);
    const auto opened = [] {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), OfflineMgr::OFFLINE_WINDOW_NAME) != open.end();
    };
    OfflineMgr::OpenOfflineWindow(120);  // nothing built: income 0
    EXPECT_FALSE(opened());
    EarnFortyFourPerSecond();
    OfflineMgr::OpenOfflineWindow(120);
    EXPECT_TRUE(opened());
}

}  // namespace
