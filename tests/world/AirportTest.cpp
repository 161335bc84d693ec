// The airport model: prices, payouts and steps by level and stage, the
// bonuses that scale them, its save keys and the order of what it announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/core/Engine.h"
#include "platform/services/AdNetwork.h"
#include "ads/AdManager.h"
#include "progression/BoostMgr.h"
#include "progression/CEOMgr.h"
#include "world/AirportInfo.h"

namespace {

// Checks one airport's economy and its messages, mostly on an AirportInfo built directly, without
// a running world. Setters write through to the fixture's store, so a second object with the same
// area and index starts from what the first one saved. Boosts and skills sit in singletons that
// the formulas read, which is why the boost test resets them for each case. Tests that compare
// posts clear the recorded list just before the action, because setup calls such as SetGold post
// too. The last test starts a whole world, since unlocking also changes the neighbouring airports
// and can show an interstitial.
struct AirportTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        AddCity(1, 10);
        AddCity(2, 10);
    }
    // An airport of area `area` at `level` and `stage`, refreshed.
    static std::unique_ptr<AirportInfo> Make(int area, int index, int grind, int level = 1, int stage = 0) {
        // `index` is the world-wide airport number and `grind` its place within the area, counted
        // from 1. The constructor loads saved values first, then the setters overwrite both level
        // and stage, so an earlier Make of the same airport in a test cannot leak into this one.
        auto a = std::make_unique<AirportInfo>(area, index, grind);
        a->SetLevel(level);
        a->SetPrestigeLv(stage);
        a->Refresh();
        return a;
    }
};

}  // namespace

TEST_F(AirportTest, UnlockCostGrowsWithTheWorldWideNumber) {
    struct Case {
        int index, grind;
        double cost;
    };
    // The sixth airport has place 1 in its area yet costs 1e7, more than the fifth at 6e6. The
    // price therefore follows the index and does not start again with the place.
    for (const Case& c : {Case{1, 1, 100}, Case{2, 2, 1500}, Case{3, 3, 20000}, Case{4, 4, 500000},
                          Case{5, 5, 6000000}, Case{6, 1, 1e7}}) {
        EXPECT_DOUBLE_EQ(Make(1, c.index, c.grind)->GetUnlockCost(), c.cost) << c.index;
    }
}

TEST_F(AirportTest, PricesAndPayoutsByLevelAndStage) {
    // Upgrade cost grows linearly with the level and by 5 for each stage: 60 * 25 * 5 = 7500 for
    // airport 1 at level 25, stage 1. The income factor is (1 + 0.7 * (level - 1)) * 2^stage, so
    // level 25 gives 17.8 and stage 1 turns that into 35.6; the gain is 80 times that factor,
    // 2848.
    struct Case {
        int area, index, grind, level, stage;
        double upgrade, gain;
        float exp;
        double incomePlus, expPlus;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 0, 60, 80, 20, 1.0, 1.0},
        {1, 1, 1, 2, 0, 120, 136, 21, 1.7, 1.05},
        {1, 1, 1, 25, 0, 1500, 1424, 44, 17.8, 2.2},
        // Each prestige stage doubles the gain and makes upgrades five times dearer.
        {1, 1, 1, 25, 1, 7500, 2848, 44, 35.6, 3.4},
        {1, 1, 1, 1, 1, 300, 160, 20, 2.0, 1.0},
        {1, 1, 1, 1, 2, 1500, 320, 20, 4.0, 1.0},
        {1, 5, 5, 1, 5, 18750000000.0, 25600000, 20, 32.0, 1.0},
        {1, 2, 2, 1, 0, 1200, 800, 20, 1.0, 1.0},
        {1, 4, 4, 1, 0, 480000, 80000, 20, 1.0, 1.0},
        // Outside area 1 the first three airports pay full upgrade prices.
        {2, 2, 2, 1, 0, 2400, 800, 20, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        auto a = Make(c.area, c.index, c.grind, c.level, c.stage);
        SCOPED_TRACE(fmt::format("area {} airport {} level {} stage {}", c.area, c.index, c.level, c.stage));
        // The public field is a stored copy of the factor; after Refresh it has to agree with the
        // value the method computes for the current stage.
        EXPECT_DOUBLE_EQ(a->CurPrestigeProfit, a->GetPrestigeProfit());
        EXPECT_DOUBLE_EQ(a->GetUpgradeCost(), c.upgrade);
        EXPECT_DOUBLE_EQ(a->GetGain(), c.gain);
        // Experience rises by 5 percent of its base per level, 20 to 21 to 44 at level 25, and the
        // stage leaves it alone. GetExpPlus does take the stage in, 2.2 against 3.4 at level 25,
        // so the two need separate expectations.
        EXPECT_FLOAT_EQ(a->GetExp(), c.exp);
        EXPECT_DOUBLE_EQ(a->GetIncomePlus(), c.incomePlus);
        EXPECT_DOUBLE_EQ(a->GetExpPlus(), c.expPlus);
    }
}

TEST_F(AirportTest, PrestigeProfitOfAGivenStageIgnoresTheCurrentOne) {
    auto a = Make(1, 3, 3, 1, 2);
    // Zero stands for the current stage: the airport is at stage 2, so the answer is 2^2 = 4 and
    // not 2^0 = 1. Other arguments are taken literally, 2^3 = 8 and 2^1 = 2.
    EXPECT_DOUBLE_EQ(a->GetPrestigeProfit(0), 4.0);
    EXPECT_DOUBLE_EQ(a->GetPrestigeProfit(3), 8.0);
    EXPECT_DOUBLE_EQ(a->GetPrestigeProfit(1), 2.0);
}

TEST_F(AirportTest, StepBarByLevel) {
    // stepLevel is level % 5 + 1, so 4 gives 5 and 5 wraps round to 1. showStep counts the bars,
    // which start at levels 0, 5, 10, 15 and 25.
    struct Case {
        int level, stepLevel, showStep;
        float progress;
    };
    // Progress is the distance into the current bar divided by its length. The first three bars
    // span five levels, so level 9 gives 4 / 5; the fourth spans ten, so level 16 gives 1 / 10 and
    // level 24 gives 9 / 10. The top level shows a full bar.
    for (const Case& c : {Case{1, 2, 1, 0.2f}, Case{4, 5, 1, 0.8f}, Case{5, 1, 2, 0.0f}, Case{9, 5, 2, 0.8f},
                          Case{10, 1, 3, 0.0f}, Case{14, 5, 3, 0.8f}, Case{15, 1, 4, 0.0f}, Case{16, 2, 4, 0.1f},
                          Case{24, 5, 4, 0.9f}, Case{25, 1, 5, 1.0f}}) {
        auto a = Make(1, 3, 3, c.level);
        EXPECT_EQ(a->CurStepLevel(), c.stepLevel) << c.level;
        EXPECT_EQ(a->GetShowStep(), c.showStep) << c.level;
        EXPECT_FLOAT_EQ(a->GetStepProgress(), c.progress) << c.level;
    }
}

TEST_F(AirportTest, BoostsAndCeoSkillsScaleTheFormulas) {
    // Each row changes one influence against the "none" row, so a wrong number points at a single
    // factor. The income multiplier and the Profits skill act on gain and experience alike, while
    // OpenBoost doubles just the gain and OpenDoubleGain just the experience.
    struct Case {
        const char* what;
        float totalMul;
        CEOSkillType skill;
        float addition;
        bool coinBoost, expBoost;
        double unlock, upgrade, gain;
        float exp;
    };
    const Case cases[] = {
        {"none", 1.0f, CEOSkillType::AwayTime, 0.0f, false, false, 100, 60, 80, 20},
        {"income boosts x1.5", 1.5f, CEOSkillType::AwayTime, 0.0f, false, false, 100, 60, 120, 30},
        {"no running boost (0 counts as 1)", 0.0f, CEOSkillType::AwayTime, 0.0f, false, false, 100, 60, 80, 20},
        {"coin boost", 1.0f, CEOSkillType::AwayTime, 0.0f, true, false, 100, 60, 160, 20},
        {"exp boost", 1.0f, CEOSkillType::AwayTime, 0.0f, false, true, 100, 60, 80, 40},
        {"upgrade price -0.2", 1.0f, CEOSkillType::UpgradePrice, -0.2f, false, false, 100, 48, 80, 20},
        {"unlock price -0.5", 1.0f, CEOSkillType::UnlockPrice, -0.5f, false, false, 50, 60, 80, 20},
        {"profits +0.5", 1.0f, CEOSkillType::Profits, 0.5f, false, false, 100, 60, 120, 30},
    };
    for (const Case& c : cases) {
        // Without this reset a boost opened in one case would still be running in the next. The
        // store is not emptied, which does no harm here because Make sets level and stage itself.
        Singletons::ResetAllForTests();
        BoostMgr::Instance().TotalMul = c.totalMul;
        CEOMgr::Instance().additionDic[c.skill] = c.addition;
        WorldMgr::Instance().Init();
        if (c.coinBoost) Send::SendMsg(SendType::OpenBoost);
        if (c.expBoost) Send::SendMsg(SendType::OpenDoubleGain);
        // Built last, so its Refresh already sees the multiplier, the skill and any boost set
        // above.
        auto a = Make(1, 1, 1);
        SCOPED_TRACE(c.what);
        // The (1 + addition) factor is a float, so -0.2 is not exact in double.
        EXPECT_NEAR(a->GetUnlockCost(), c.unlock, c.unlock * 1e-7);
        // The tolerance is relative: for the expected 48 it allows a difference of about 5e-6, far
        // above the float rounding of 0.8 and far below a wrong price.
        EXPECT_NEAR(a->GetUpgradeCost(), c.upgrade, c.upgrade * 1e-7);
        EXPECT_NEAR(a->GetGain(), c.gain, c.gain * 1e-7);
        EXPECT_FLOAT_EQ(a->GetExp(), c.exp);
    }
}

TEST_F(AirportTest, AnAreaWithoutCityRowEarnsNoExperience) {
    // SetUp adds city rows for areas 1 and 2 only, so the lookup for area 7 fails and is logged.
    // Experience depends on that row and falls to zero, while the gain comes from elsewhere and
    // keeps its full 8000.
    auto a = Make(7, 3, 3);
    EXPECT_TRUE(Logged("error RefCity key:7"));
    EXPECT_FLOAT_EQ(a->GetExp(), 0.0f);
    EXPECT_DOUBLE_EQ(a->GetGain(), 8000.0);
}

TEST_F(AirportTest, EverySetterSavesUnderItsKey) {
    // The key is made of area and world-wide index, 2 and 7; the place in the area, 2, does not
    // appear in it. Changing this pattern would orphan existing saves.
    auto a = Make(2, 7, 2);
    a->SetLevel(4);
    a->SetPrestigeLv(1);
    a->SetIsNew(false);
    a->SetState(UnlockState::WaitToUnlock);
    EXPECT_EQ(store.GetInt("Airport_2_7_LEVEL"), 4);
    EXPECT_EQ(store.GetInt("Airport_2_7_FLOOR_PRESTIGE_LEVEL"), 1);
    EXPECT_EQ(store.GetInt("Airport_2_7_IS_NEW"), 0);
    // The state is stored by its name, not as a number, so renaming an enumerator's saved text
    // changes the save format.
    EXPECT_EQ(store.GetString("Airport_2_7_UNLOCK_STATE"), "WaitToUnlock");

    // A fresh object over the same store has to restore the derived values as well, without a
    // Refresh: step level 4 % 5 + 1 = 5 and profit factor 2^1 = 2.
    AirportInfo again(2, 7, 2);
    EXPECT_EQ(again.Level(), 4);
    EXPECT_EQ(again.CurStepLevel(), 5);
    EXPECT_EQ(again.PrestigeLv(), 1);
    EXPECT_DOUBLE_EQ(again.CurPrestigeProfit, 2.0);
    EXPECT_FALSE(again.IsNew());
    EXPECT_EQ(again.State(), UnlockState::WaitToUnlock);
}

TEST_F(AirportTest, LoadingWritesNothingExceptForTheFirstTwoAirports) {
    // Defaults live in the object and are not written back. A missing key therefore keeps meaning
    // "never changed", which the HasKey checks below rely on.
    AirportInfo third(1, 3, 3);
    EXPECT_EQ(third.State(), UnlockState::Lock);
    EXPECT_TRUE(third.IsNew());
    EXPECT_EQ(third.Level(), 1);
    EXPECT_FALSE(store.HasKey("Airport_1_3_UNLOCK_STATE"));
    EXPECT_FALSE(store.HasKey("Airport_1_3_LEVEL"));

    // The second airport starts on sale, and this state is saved during construction although
    // nobody called a setter from outside.
    AirportInfo second(1, 2, 2);
    EXPECT_EQ(second.State(), UnlockState::WaitToUnlock);
    EXPECT_EQ(store.GetString("Airport_1_2_UNLOCK_STATE"), "WaitToUnlock");
    EXPECT_TRUE(second.IsNew());

    AirportInfo first(1, 1, 1);
    EXPECT_EQ(first.State(), UnlockState::Unlock);
    EXPECT_FALSE(first.IsNew());
    EXPECT_EQ(store.GetInt("Airport_1_1_IS_NEW"), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"AirportUnlock:1:1"}));
    // Loading the first airport again finds it already unlocked in the store, so the analytics
    // event is not sent twice.
    AirportInfo firstAgain(1, 1, 1);
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(AirportTest, AStoredStateWithAnUnknownNameReadsAsLock) {
    // A state name that matches no enumerator must not stop the load; it falls back to the locked
    // state and leaves a warning that names the key and the text.
    store.SetString("Airport_1_3_UNLOCK_STATE", "Owned");
    AirportInfo a(1, 3, 3);
    EXPECT_EQ(a.State(), UnlockState::Lock);
    EXPECT_TRUE(Logged("Airport_1_3_UNLOCK_STATE unknown state Owned, read as Lock"));
}

TEST_F(AirportTest, AStoredLevelOrStageOutOfRangeLoadsInRangeAndPaysFinitely) {
    // Stage 1024 once made every gain 2^1024 = infinity. Levels run 1..25;
    // the n-th airport of an area reaches stage n at most.
    struct Case {
        // The first pair is what the store holds, the second what the object must report. The
        // airport has place 3 in its area, so its stages run from 0 to 3 and 1024 is pulled down
        // to 3, giving a factor of 2^3 = 8.
        int level, stage;
        int wantLevel, wantStage;
        const char* warning;
    };
    const Case cases[] = {
        {1, 1024, 1, 3, "Airport_1_3_FLOOR_PRESTIGE_LEVEL 1024 out of range 0..3, read as 3"},
        {1, -2, 1, 0, "Airport_1_3_FLOOR_PRESTIGE_LEVEL -2 out of range 0..3, read as 0"},
        {0, 0, 1, 0, "Airport_1_3_LEVEL 0 out of range 1..25, read as 1"},
        {400, 2, 25, 2, "Airport_1_3_LEVEL 400 out of range 1..25, read as 25"},
    };
    for (const Case& c : cases) {
        store.SetInt("Airport_1_3_LEVEL", c.level);
        store.SetInt("Airport_1_3_FLOOR_PRESTIGE_LEVEL", c.stage);
        // Clears the warnings of the previous case, so a match below can only come from this load.
        engine::Log::ClearCapture();
        AirportInfo a(1, 3, 3);
        EXPECT_EQ(a.Level(), c.wantLevel) << c.warning;
        EXPECT_EQ(a.PrestigeLv(), c.wantStage) << c.warning;
        EXPECT_DOUBLE_EQ(a.CurPrestigeProfit, std::pow(2.0, c.wantStage)) << c.warning;
        // A finite result matters beyond this object, since an infinite gain would be added to the
        // player's cash and stay there.
        EXPECT_TRUE(std::isfinite(a.GetGain())) << c.warning;
        EXPECT_TRUE(std::isfinite(a.GetUpgradeCost())) << c.warning;
        EXPECT_TRUE(Logged(c.warning)) << c.warning;
    }
}

TEST_F(AirportTest, UpgradeNeedsTheCashThenPaysRaisesAndAnnounces) {
    CurrencyMgr::Instance().Init();
    auto a = Make(1, 1, 1);
    int fx = 0, refreshes = 0;
    a->upgradeFXAction.Add([&] { ++fx; });
    a->refreshAction.Add([&] { ++refreshes; });
    // One short of the price of 60: the attempt has to leave level, cash and posts untouched.
    SetGold(59);
    posts.clear();
    a->Upgrade();
    EXPECT_EQ(a->Level(), 1);
    EXPECT_DOUBLE_EQ(Gold(), 59.0);
    EXPECT_TRUE(posts.empty());

    SetGold(100);
    posts.clear();
    a->Upgrade();
    EXPECT_EQ(a->Level(), 2);
    EXPECT_EQ(store.GetInt("Airport_1_1_LEVEL"), 2);
    EXPECT_DOUBLE_EQ(Gold(), 40.0);
    // The counters were never reset, so a total of one effect also shows that the refused attempt
    // ran none.
    EXPECT_EQ(fx, 1);
    EXPECT_EQ(refreshes, 2);  // the level's refresh and the one after it
    // The order is part of the contract: the money is taken and reported as spent before the
    // upgrade itself is announced.
    EXPECT_EQ(posts, (std::vector<std::string>{"GoldChange", "MissionValueAdd Spend 60 0", "AirportUpgrade",
                                               "ShowRate 1 2"}));
}

TEST_F(AirportTest, PrestigeResetsTheLevelDoublesGainsAndMakesUpgradesFiveTimesDearer) {
    // Level 25 is the top level, the point from which a prestige starts.
    auto a = Make(1, 1, 1, 25, 0);
    EXPECT_TRUE(a->IsMax());
    EXPECT_FALSE(a->IsPrestigeMax());
    posts.clear();
    a->PrestigeUpgrade();
    EXPECT_EQ(a->Level(), 1);
    EXPECT_EQ(a->PrestigeLv(), 1);
    EXPECT_FALSE(a->IsMax());
    // The first airport of an area has place 1 and so can reach stage 1 at most; this single
    // prestige already exhausts it.
    EXPECT_TRUE(a->IsPrestigeMax());
    // Back at level 1 the cost is 60 * 5 = 300 and the gain 80 * 2 = 160.
    EXPECT_DOUBLE_EQ(a->GetUpgradeCost(), 300.0);
    EXPECT_DOUBLE_EQ(a->GetGain(), 160.0);
    EXPECT_EQ(store.GetInt("Airport_1_1_LEVEL"), 1);
    EXPECT_EQ(store.GetInt("Airport_1_1_FLOOR_PRESTIGE_LEVEL"), 1);
    // The comparison is against the whole list, so it also shows that a prestige posts neither a
    // cash change nor a level upgrade.
    EXPECT_EQ(posts, (std::vector<std::string>{"AirportPrestigeUpgrade"}));
}

TEST_F(AirportTest, ArrivalPaysCashAndExperienceUnlessAtTheCap) {
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    auto a = Make(1, 1, 1);
    std::vector<double> shown;
    a->showGainAction.Add([&](double g) { shown.push_back(g); });
    struct Case {
        float expBefore, expAfter;
    };
    // The cap of level 1 is 50; below it the experience grows (and stops at the cap).
    for (const Case& c : {Case{10.0f, 30.0f}, Case{40.0f, 50.0f}, Case{50.0f, 50.0f}}) {
        // Set anew for each case, so the results do not build on one another: 10 + 20 = 30, 40 +
        // 20 stops at 50, and 50 stays where it is.
        GradeMgr::Instance().SetCurExp(c.expBefore);
        const double before = Gold();
        a->ShowGain(80, 20);
        // The cash is paid in full even when the experience is already at the cap.
        EXPECT_DOUBLE_EQ(Gold(), before + 80);
        EXPECT_FLOAT_EQ(GradeMgr::Instance().CurExp(), c.expAfter) << c.expBefore;
    }
    EXPECT_EQ(shown, (std::vector<double>{80, 80, 80}));
}

TEST_F(AirportTest, UnlockAllOwnsTheAirportAtTheTopLevelForFree) {
    CurrencyMgr::Instance().Init();
    auto a = Make(1, 3, 3);
    int fx = 0;
    a->upgradeFXAction.Add([&] { ++fx; });
    posts.clear();
    a->UnlockAll();
    EXPECT_EQ(a->State(), UnlockState::Unlock);
    EXPECT_EQ(a->Level(), 25);
    // The balance is still the 1500 from the start, although buying this airport would cost 20000.
    EXPECT_DOUBLE_EQ(Gold(), 1500.0);
    // Jumping from level 1 to 25 plays the effect once, not once per level.
    EXPECT_EQ(fx, 1);
    EXPECT_EQ(posts.back(), "AirportUpgrade");
}

TEST_F(AirportTest, CallbacksAreMulticastAndCanBeRemoved) {
    auto a = Make(1, 3, 3);
    std::vector<int> calls;
    // Add returns a handle, and Remove needs it, as a callback cannot be found again by comparing
    // lambdas.
    const int first = a->refreshAction.Add([&] { calls.push_back(1); });
    a->refreshAction.Add([&] { calls.push_back(2); });
    a->Refresh();
    a->refreshAction.Remove(first);
    a->Refresh();
    // The first Refresh calls both in the order they were added, the second only the one that is
    // left. The Refresh inside Make ran before anyone subscribed and is not counted.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    a->unlockAction.Invoke();  // no subscriber: nothing happens
}

// Unlocking in a running world: the order of everything it announces, and
// the interstitial, which only shows once the tutorial has left its first step.
TEST_F(AirportTest, UnlockChargesAnnouncesAndOpensTheNextAirport) {
    struct Case {
        int guide;
        bool interstitial;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.guide);
        // Each case needs a completely new world: engine, singletons and store are emptied before
        // the tutorial step is saved, and the step has to be in the store before Start loads it.
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        store.DeleteAll();
        AddArea(1, 1, 5, 1);
        store.SetInt("GUIDE_INDEX", c.guide);
        engine::AdNetwork::Get().SetMode(engine::AdMode::Always);
        Start();
        // Interstitials wait a minute of play after the start.
        VormelGames::AdManager::Instance();
        // 61 frames of one second each pass the one-minute wait. The manager is requested before
        // them so that it exists while the time runs.
        Frames(61, 1.0f);
        AirportInfo& second = Airport(2);
        int unlocked = 0;
        second.unlockAction.Add([&] { ++unlocked; });
        posts.clear();
        engine::AnalyticsSink::Get().Reset();

        second.Unlock();
        // The second airport costs 1500, exactly the starting cash.
        EXPECT_DOUBLE_EQ(Gold(), 0.0);
        EXPECT_EQ(second.State(), UnlockState::Unlock);
        EXPECT_EQ(store.GetString("Airport_1_2_UNLOCK_STATE"), "Unlock");
        // Unlocking moves the sale on by one airport: the third can now be bought, the fourth
        // stays locked.
        EXPECT_EQ(Airport(3).State(), UnlockState::WaitToUnlock);
        EXPECT_EQ(Airport(4).State(), UnlockState::Lock);
        EXPECT_EQ(unlocked, 1);
        EXPECT_EQ(VormelGames::AdManager::InterstitialADCount(), c.interstitial ? 1 : 0);
        // "AirportUnlock 1 1" carries the area and the place counted from 0, whereas "ReachFloor 2
        // 1" carries the world-wide number and then the area.
        std::vector<std::string> expected{"GoldChange",    "MissionValueAdd Spend 1500 0", "ShowRate 2 1",
                                          "AirportUnlock 1 1", "MissionValueAdd ReachFloor 2 1", "RefreshButton",
                                          "RefreshNewButton"};
        // Unlocking advances the tutorial only while it stands at its first step.
        if (c.guide == 0) expected.push_back("NextGuide");
        EXPECT_EQ(PostsOf({"GoldChange", "MissionValueAdd", "ShowRate", "AirportUnlock", "RefreshButton",
                           "RefreshNewButton", "NextGuide"}),
                  expected);
        std::vector<std::string> events = Events();
        // Counts this one event instead of comparing the whole list, so other analytics sent along
        // the way do not matter.
        EXPECT_EQ(std::count(events.begin(), events.end(), "AirportUnlock:1:2"), 1);
    }
}
