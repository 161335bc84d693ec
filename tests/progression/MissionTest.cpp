// The three mission slots: filling at start and after a collection, the
// lifetime counters, progress reports, the ready count and the play clock.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "core/TimeMgr.h"
#include "platform/core/Random.h"
#include "platform/time/Time.h"
#include "progression/MissionMgr.h"
#include "routes/LineProxy.h"

namespace {

// Runs the mission slots against a world of three areas, started either without income (StartGame)
// or with a route already earning (StartEarning), because the income at filling time decides which
// missions can be generated. The tests then report values, change the gold, advance the time or
// collect a reward, and check the slot objects, the saved keys and the posted messages against
// each other.
struct MissionTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        ThreeAreas();
    }

    // Rows go straight into the table cache, which takes ownership of them. Add them before
    // StartGame(), since InitList() fills the slots from this cache. Condition turns into the
    // slot's target and RewardValue into the diamonds paid.
    static void AddMission(int id, MissionType type, int factor, int condition, int reward) {
        auto row = std::make_unique<RefMission>();
        row->MissionId = id;
        row->MissionType = type;
        row->FactorId = factor;
        row->Condition = condition;
        row->RewardValue = reward;
        RefMission::cacheMap.Set(id, std::move(row));
    }
    // The start-up order: wallet and level, missions, then the world (so the
    // slots see no income while they are filled).
    static void StartGame() {
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        Missions().InitList();
        Missions().InitMsg();
        GuideMgr::Instance().Init();
        WorldMgr::Instance().Init();
    }
    // The world first and a route earning 44 per second, then the missions.
    static void StartEarning() {
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        GuideMgr::Instance().Init();
        WorldMgr::Instance().Init();
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 28.5f}},
                                                &Airport(1), &Airport(2), nullptr);
        // release() gives up ownership, so from here on the line belongs to the handler of
        // AddLine.
        Send::Post(SendType::AddLine, 1, line.release());
        // A failed ASSERT leaves only this helper and not the calling test, which would then go on
        // with slots that were never filled.
        ASSERT_DOUBLE_EQ(World().SecondIncome(), 44.0);
        Missions().InitList();
        Missions().InitMsg();
    }
    static MissionMgr& Missions() { return MissionMgr::Instance(); }
    static MissionInfo& Slot(int i) { return *Missions().GetMissionInfo(i); }
    // Generated missions may land in different slots, so tests look them up by type. The result is
    // null when no slot has the type; callers that dereference it at once rely on the start they
    // chose having produced that type.
    static MissionInfo* SlotOfType(MissionType t) {
        for (auto& s : Missions().CurMissionList)
            if (s->MissionType() == t) return s.get();
        return nullptr;
    }
    static void Report(MissionType t, double value, int factor) { Send::Post(SendType::MissionValueAdd, t, value, factor); }
};

TEST_F(MissionTest, FirstStartWithoutIncomeGetsScriptedOrPlayTimeMissionsOnly) {
    struct Case {
        std::vector<MissionType> rows;  // ids 1, 2, ...
        std::vector<MissionType> slots;
        std::vector<int> dataIds;
        // 0 is a row still waiting and 1 a row that sits in a slot; a collected row is saved as 2.
        std::vector<int> states;  // saved state per row after start
    };
    // In the third case the Earn row is expected to stay at 0 as well, although no slot has its
    // type: it stands behind a row that has to wait.
    const std::vector<Case> cases = {
        {{}, {MissionType::PlayTime, MissionType::Null, MissionType::Null}, {0, 0, 0}, {}},
        {{MissionType::UnlockFactory},
         {MissionType::UnlockFactory, MissionType::PlayTime, MissionType::Null},
         {1, 0, 0},
         {1}},
        // The second row has the first one's type: it stays idle and only PlayTime is left.
        {{MissionType::UnlockFactory, MissionType::UnlockFactory, MissionType::Earn},
         {MissionType::UnlockFactory, MissionType::PlayTime, MissionType::Null},
         {1, 0, 0},
         {1, 0, 0}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        // Each case needs an empty store, fresh singletons and an empty table; saved slots or rows
        // left from the case before would be loaded instead of a first start.
        store.DeleteAll();
        Singletons::ResetAllForTests();
        RefMission::cacheMap.clear();
        for (size_t i = 0; i < cases[c].rows.size(); ++i)
            AddMission(static_cast<int>(i) + 1, cases[c].rows[i], 0, 3, 4);
        StartGame();
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(Slot(s).MissionType(), cases[c].slots[s]) << s;
            EXPECT_EQ(Slot(s).DataID(), cases[c].dataIds[s]) << s;
            // Slots without a table row may have no saved id at all, so a missing key counts as 0.
            EXPECT_EQ(store.GetInt("MissionDataID_" + std::to_string(s)).value_or(0), cases[c].dataIds[s]);
        }
        for (size_t i = 0; i < cases[c].states.size(); ++i)
            EXPECT_EQ(store.GetInt("MissionState_" + std::to_string(i + 1)).value_or(0), cases[c].states[i]);
        const MissionInfo* play = SlotOfType(MissionType::PlayTime);
        ASSERT_NE(play, nullptr);
        EXPECT_GE(play->TargetValue(), 5.0);
        EXPECT_LE(play->TargetValue(), 8.0);
        // The reward follows the target: 5 minutes pay 3 diamonds, 8 minutes pay 6.
        EXPECT_EQ(play->Reward(), static_cast<int>(play->TargetValue()) - 2);
        EXPECT_EQ(play->GetDesc(), "Play for {0}m");
        EXPECT_EQ(store.GetString("MissionTarget_" + std::to_string(play->MissionIndex)),
                  fmt::format("{:.0f}", play->TargetValue()));
        // The first area unlocks itself after the missions started and is counted.
        EXPECT_EQ(store.GetString("UnlockFactory"), "1");
        // Without rows slot 0 holds the PlayTime mission, which does not count unlocked areas.
        if (!cases[c].rows.empty()) {
            EXPECT_DOUBLE_EQ(Slot(0).CurValue(), 1.0);
        }
    }
}

TEST_F(MissionTest, GeneratedMissionsNeverShareATypeAndFollowTheIncome) {
    StartEarning();
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::InitState(seed);
        // Every slot emptied, then built again as at start.
        for (auto& s : Missions().CurMissionList) {
            // A target of 0 and the type Null mark a slot as empty, so the next InitList()
            // generates a mission for it without a restart.
            s->SetTargetValue(0.0);
            s->SetMissionType(MissionType::Null);
        }
        Missions().InitList();
        std::set<MissionType> types;
        for (auto& s : Missions().CurMissionList) {
            types.insert(s->MissionType());
            // The reward is a roll of 1 to 4 plus 2, so the roll can be worked back from it and
            // used to predict the target.
            const int r = s->Reward() - 2;
            ASSERT_GE(r, 1);
            ASSERT_LE(r, 4);
            // At 44 per second a roll of 1 asks for 44 * 2 * 600 = 52800 and a roll of 4 for
            // 132000; PlayTime ignores the income and asks for 5 to 8 minutes.
            const double want = s->MissionType() == MissionType::PlayTime ? r + 4.0 : 44.0 * (r + 1) * 600.0;
            EXPECT_DOUBLE_EQ(s->TargetValue(), want);
            EXPECT_DOUBLE_EQ(s->CurValue(), 0.0);
        }
        // Three slots giving a set of three types means that no type was used twice.
        EXPECT_EQ(types, (std::set<MissionType>{MissionType::PlayTime, MissionType::Earn, MissionType::Spend}));
    }
}

TEST_F(MissionTest, CashChangesFeedEarnOrSpendOnly) {
    StartEarning();
    struct Case {
        double from, to, earn, spend;
    };
    for (const Case& c : std::vector<Case>{{100, 60, 0, 40}, {60, 160, 100, 0}, {160, 160, 0, 0}}) {
        SCOPED_TRACE(c.to);
        SetGold(c.from);
        // The starting values are read after the first SetGold, because that call is a cash change
        // too and may feed a counter itself. Only the step from c.from to c.to is measured: 100 to
        // 60 adds 40 to Spend and leaves Earn alone.
        const double earn0 = MissionInfo::ReadCounter("Earn"), spend0 = MissionInfo::ReadCounter("Spend");
        const double earnCur0 = SlotOfType(MissionType::Earn)->CurValue();
        const double spendCur0 = SlotOfType(MissionType::Spend)->CurValue();
        SetGold(c.to);
        EXPECT_DOUBLE_EQ(MissionInfo::ReadCounter("Earn") - earn0, c.earn);
        EXPECT_DOUBLE_EQ(MissionInfo::ReadCounter("Spend") - spend0, c.spend);
        EXPECT_DOUBLE_EQ(SlotOfType(MissionType::Earn)->CurValue() - earnCur0, c.earn);
        EXPECT_DOUBLE_EQ(SlotOfType(MissionType::Spend)->CurValue() - spendCur0, c.spend);
        EXPECT_DOUBLE_EQ(SlotOfType(MissionType::PlayTime)->CurValue(), 0.0);
        const MissionInfo& spend = *SlotOfType(MissionType::Spend);
        EXPECT_EQ(store.GetString("MissionCur_" + std::to_string(spend.MissionIndex)),
                  fmt::format("{:.0f}", spend.CurValue()));
    }
}

TEST_F(MissionTest, CountersKeepTheirNumberTexts) {
    struct Case {
        double value;
        const char* text;
    };
    // Counters are saved with at most fifteen significant digits. 123456789012345 still fits as
    // plain digits, 1e15 switches to the exponent form, and the 19-digit value is rounded to
    // 1.23456789012346E+18, so amounts that large lose their last digits when saved.
    for (const Case& c : std::vector<Case>{{0, "0"},
                                           {5000, "5000"},
                                           {0.25, "0.25"},
                                           {123456789012345.0, "123456789012345"},
                                           {1e15, "1E+15"},
                                           {1234567890123456789.0, "1.23456789012346E+18"}})
        EXPECT_EQ(MissionMgr::CounterText(c.value), c.text);
}

TEST_F(MissionTest, ReachCountersKeepTheHighestAirport) {
    AddMission(1, MissionType::ReachFloor, 2, 5, 3);
    StartGame();
    struct Step {
        MissionType type;
        double value;
        int factor;
        const char* key;
        const char* stored;
    };
    // The key is the type name, with the factor appended unless it is 0. A lower report leaves the
    // stored value alone (3 after 5 keeps 5), and each key has its own maximum, so the 4 reported
    // with factor 0 does not touch ReachFloor_2.
    for (const Step& s : std::vector<Step>{{MissionType::ReachFloor, 5, 2, "ReachFloor_2", "5"},
                                           {MissionType::ReachFloor, 3, 2, "ReachFloor_2", "5"},
                                           {MissionType::ReachFloor, 4, 0, "ReachFloor", "4"},
                                           {MissionType::ReachFloorAny, 7, 1, "ReachFloorAny_1", "7"},
                                           {MissionType::ReachFloorAny, 2, 1, "ReachFloorAny_1", "7"}}) {
        Report(s.type, s.value, s.factor);
        EXPECT_EQ(store.GetString(s.key), std::string(s.stored)) << s.key << " " << s.value;
    }
    // The mission has factor 2, so it follows ReachFloor_2 and reaches its condition of 5.
    EXPECT_DOUBLE_EQ(Slot(0).CurValue(), 5.0);
    EXPECT_TRUE(Slot(0).CanComplete());
}

TEST_F(MissionTest, ScriptedMissionCountsLifetimeProgressAndIsReadyAtOnce) {
    store.SetString("Earn", "5000");
    AddMission(1, MissionType::Earn, 0, 1000, 4);
    StartGame();
    EXPECT_DOUBLE_EQ(Slot(0).CurValue(), 5000.0);
    EXPECT_TRUE(Slot(0).CanComplete());
    EXPECT_EQ(Missions().CompleteCount(), 1);
    EXPECT_EQ(Count("MissionTip"), 1u);
    // A scripted mission reads its progress from the lifetime counter, so no progress of its own
    // is saved for the slot.
    EXPECT_FALSE(store.HasKey("MissionCur_0"));
}

TEST_F(MissionTest, CollectingPaysTheRewardOnceAndRefillsTheSlot) {
    AddMission(1, MissionType::UnlockFactory, 0, 1, 4);
    AddMission(2, MissionType::UnlockFactory, 0, 9, 5);  // waits while slot 0 has its type
    StartGame();
    ASSERT_TRUE(Slot(0).CanComplete());
    const double diamonds = CurrencyMgr::Instance().Diamond();
    // Cleared after the start, so that the counts below see only what collecting posts.
    posts.clear();
    Slot(1).CompleteMission();  // the PlayTime mission is not ready: nothing happens
    EXPECT_EQ(Count("MissionComplete 1"), 0u);
    Slot(0).CompleteMission();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), diamonds + 4.0);
    EXPECT_EQ(Count("MissionComplete 0"), 1u);
    EXPECT_EQ(store.GetInt("MissionState_1"), 2);
    EXPECT_EQ(store.GetInt("MissionState_2"), 1);
    // Collecting row 1 frees its type, which lets the waiting row 2 move into the same slot.
    EXPECT_EQ(Slot(0).DataID(), 2);
    EXPECT_EQ(Slot(0).MissionType(), MissionType::UnlockFactory);
    EXPECT_DOUBLE_EQ(Slot(0).TargetValue(), 9.0);
    // The lifetime counter is not reset by collecting, so the new mission starts at 1 of 9 rather
    // than at 0.
    EXPECT_DOUBLE_EQ(Slot(0).CurValue(), 1.0);
    // Slot 2 was empty and got its second chance: nothing is left without income.
    EXPECT_EQ(Slot(2).MissionType(), MissionType::Null);
    Slot(0).CompleteMission();  // not ready any more
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), diamonds + 4.0);
    EXPECT_EQ(Missions().CompleteCount(), 0);
}

TEST_F(MissionTest, TheReadyCountIsAnnouncedOnlyWhenItChanges) {
    StartEarning();
    MissionInfo& spend = *SlotOfType(MissionType::Spend);
    const double target = spend.TargetValue();
    posts.clear();
    struct Step {
        double value;
        size_t tips;
        int count;
    };
    // The two halves add up to exactly the target: the first leaves the ready count at 0, the
    // second raises it to 1 and posts the tip, and the extra 1 changes nothing about the count.
    // The tips are running totals since posts was cleared.
    for (const Step& s : std::vector<Step>{{target / 2, 0, 0}, {target / 2, 1, 1}, {1, 1, 1}}) {
        Report(MissionType::Spend, s.value, 0);
        EXPECT_EQ(Count("MissionTip"), s.tips);
        EXPECT_EQ(Missions().CompleteCount(), s.count);
    }
    // Unlike the tip, the value change is posted for each of the three reports.
    EXPECT_EQ(Count("MissionValueChange"), 3u);
    spend.CompleteMission();
    // Collecting brings the ready count from 1 back to 0, which is a change and so posts a second
    // tip.
    EXPECT_EQ(Count("MissionTip"), 2u);
    EXPECT_EQ(Missions().CompleteCount(), 0);
    // The reference taken before collecting still serves here, because the slot object is refilled
    // in place and not replaced.
    EXPECT_EQ(spend.MissionType(), MissionType::Spend);  // the only type left for the slot
}

TEST_F(MissionTest, PlayTimeAdvancesAMinutePerSixtySecondsWhileTheWorldEarns) {
    StartGame();
    MissionInfo& play = *SlotOfType(MissionType::PlayTime);
    TimeMgr::Instance().Init();
    // Time moves in steps of one second with an update after each, so the clock sees every second
    // instead of one large jump.
    auto run = [](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            engine::Time::Advance(1.0f);
            TimeMgr::Instance().Update();
        }
    };
    run(120);  // nothing built: the clock stands still
    EXPECT_DOUBLE_EQ(play.CurValue(), 0.0);
    auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 28.5f}}, &Airport(1),
                                            &Airport(2), nullptr);
    Send::Post(SendType::AddLine, 1, line.release());
    struct Step {
        int seconds;
        double cur;
    };
    // The values are totals: 59 seconds are not yet a minute, the next second completes it, and
    // 120 more make 3. That stays below the smallest target of 5, so the mission does not become
    // ready during the run.
    for (const Step& s : std::vector<Step>{{59, 0}, {1, 1}, {120, 3}}) {
        run(s.seconds);
        EXPECT_DOUBLE_EQ(play.CurValue(), s.cur);
    }
    EXPECT_EQ(store.GetString("MissionCur_" + std::to_string(play.MissionIndex)), "3");
}

TEST_F(MissionTest, SlotsComeBackAfterARestart) {
    AddMission(1, MissionType::UnlockFactory, 0, 3, 4);
    StartGame();
    Report(MissionType::PlayTime, 1.0, 0);
    const MissionInfo& play = *SlotOfType(MissionType::PlayTime);
    const double target = play.TargetValue();
    // Copied out because the reset destroys the manager and its slots, which leaves play dangling.
    const int reward = play.Reward(), index = play.MissionIndex;
    // Only the singletons go; the store and the mission table stay, and the slots are rebuilt from
    // those two.
    Singletons::ResetAllForTests();
    StartGame();
    EXPECT_EQ(Slot(0).DataID(), 1);
    EXPECT_DOUBLE_EQ(Slot(0).TargetValue(), 3.0);
    // The first area was counted in the first run and must not be counted again by the second
    // start.
    EXPECT_DOUBLE_EQ(Slot(0).CurValue(), 1.0);
    EXPECT_EQ(Slot(index).MissionType(), MissionType::PlayTime);
    EXPECT_DOUBLE_EQ(Slot(index).TargetValue(), target);
    EXPECT_EQ(Slot(index).Reward(), reward);
    EXPECT_DOUBLE_EQ(Slot(index).CurValue(), 1.0);
}

TEST_F(MissionTest, BadStoredSlotsAndCountersLoadInRange) {
    // A negative target never completes and would keep its slot for good; an
    // unknown type counts nothing; "INF" was written once a counter overflowed.
    AddMission(1, MissionType::Earn, 0, 10000, 5);
    store.SetString("Earn", "INF");
    store.SetInt("MissionType_1", 77);
    store.SetString("MissionTarget_1", "-500");
    store.SetInt("MissionReward_1", -9);
    store.SetString("MissionTarget_2", "12");
    store.SetInt("MissionType_2", static_cast<int>(MissionType::PlayTime));
    store.SetString("MissionCur_2", "-3");
    store.SetInt("MissionReward_2", 4);
    StartGame();
    // The scripted Earn mission reads its counter at the largest amount and is ready.
    EXPECT_EQ(Slot(0).DataID(), 1);
    // An unreadably large counter is loaded as the largest double, which keeps comparisons with
    // the target working.
    EXPECT_DOUBLE_EQ(Slot(0).CurValue(), std::numeric_limits<double>::max());
    EXPECT_TRUE(Slot(0).CanComplete());
    // The broken slot was refilled with a mission that can be done.
    EXPECT_NE(Slot(1).MissionType(), MissionType::Null);
    EXPECT_GT(Slot(1).TargetValue(), 0.0);
    EXPECT_GE(Slot(1).Reward(), 0);
    EXPECT_DOUBLE_EQ(Slot(2).CurValue(), 0.0);
    EXPECT_DOUBLE_EQ(Slot(2).TargetValue(), 12.0);
    // More earnings keep the counter a number that reads back.
    Report(MissionType::Earn, 1e308, 0);
    // The largest double is about 1.7976931348623157e308. Rounded to fifteen digits it would
    // become 1.79769313486232e308, which is beyond the range of a double and would not read back
    // as a finite number, so the expected text is the one rounded down.
    EXPECT_DOUBLE_EQ(MissionInfo::ReadCounter("Earn"), 1.79769313486231e308);
    for (const char* warning : {"Earn INF out of range", "MissionType_1 unknown mission type 77, read as Null",
                                "MissionCur_2 -3 out of range"}) {
        bool seen = false;
        // rfind with position 0 matches only at the start of the text, so the rest of the wording
        // may differ.
        for (const auto& l : engine::Log::Captured())
            if (l.level == engine::LogLevel::Warning && l.text.rfind(warning, 0) == 0) seen = true;
        EXPECT_TRUE(seen) << warning;
    }
}

}  // namespace
