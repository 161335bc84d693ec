// CEOs: hire prices 0, 20, 40, ..., the first hire's fixed pick, weighted
// draws, level-up prices, the summed skill bonuses and their save keys.
#include <gtest/gtest.h>

#include <map>

#include "ProgressionFixture.h"
#include "platform/core/Random.h"
#include "progression/CEOMgr.h"
#include "progression/ProgressionDump.h"
#include "world/CurrencyMgr.h"

namespace {

struct CEOTest : ProgressionFixture {
    void SetUp() override {
        ProgressionFixture::SetUp();
        WriteTable("ceoskill", "Index\tCEOSkillType\tDesc\tAdd",
                   {"1\tProfits\tprofit\t0.1", "2\tAwayTime\taway\t5", "3\tUnlockPrice\tunlock\t-0.05",
                    "4\tUpgradePrice\tupgrade\t-0.02"});
        // Ann weighs 0, so no draw picks her; Cid names a skill that does not
        // exist; Dee lists one skill twice.
        WriteTable("ceo", "Index\tName\tSkills\tProbability\tCost\tIcon\tDesc\tBuildingID\tBuildingName",
                   {"1\tAnn\t1\t0\t10\tceo_1\td\t0\t", "2\tBob\t2\t1\t10\tceo_2\td\t0\t",
                    "3\tCid\t2,9\t3\t12\tceo_3\td\t3\tTower", "4\tDee\t3, 4,3\t6\t10\tceo_4\td\t0\t"});
    }
    CEOMgr& Start() {
        Singletons::ResetAllForTests();
        LoadTables();
        CurrencyMgr::Instance().Init();
        CEOMgr::Instance().Init();
        return CEOMgr::Instance();
    }
    static void SetDiamonds(double d) { CurrencyMgr::Instance().SetDiamond(d); }
    static double Diamonds() { return CurrencyMgr::Instance().Diamond(); }
    static CEOInfo& Ceo(int index) { return *CEOMgr::Instance().GetInfo(index); }
};

}  // namespace

TEST_F(CEOTest, NothingHiredAddsNothing) {
    CEOMgr& m = Start();
    ASSERT_EQ(m.infoList.size(), 4u);
    EXPECT_EQ(m.infoList[0]->GetName(), "Ann");
    EXPECT_EQ(m.infoList[3]->GetCEOIcon(), "ceo_4");
    for (CEOSkillType t : {CEOSkillType::AwayTime, CEOSkillType::AwayProfit, CEOSkillType::UnlockPrice,
                           CEOSkillType::Profits, CEOSkillType::UpgradePrice})
        EXPECT_FLOAT_EQ(m.GetTypeAddition(t), 0.0f);
    // Types some skill has get an entry; a type no skill has does not.
    EXPECT_EQ(m.additionDic.count(CEOSkillType::Profits), 1u);
    EXPECT_EQ(m.additionDic.count(CEOSkillType::AwayProfit), 0u);
    EXPECT_TRUE(m.HasCEOLock());
    // Unknown skill indexes are skipped, repeated ones kept in written order.
    ASSERT_EQ(Ceo(3).skillList.size(), 1u);
    EXPECT_EQ(Ceo(3).skillList[0]->Index, 2);
    ASSERT_EQ(Ceo(4).skillList.size(), 3u);
    EXPECT_EQ(Ceo(4).skillList[1]->Index, 4);
    EXPECT_EQ(m.GetInfo(7), nullptr);
}

TEST_F(CEOTest, HirePricesRiseByTwentyAndTheFirstHireIsTheFirstRow) {
    CEOMgr& m = Start();
    SetDiamonds(100);
    struct Step {
        double price;
        double diamondsAfter;
    };
    const Step steps[] = {{0, 100}, {20, 80}, {40, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(m.GetHireCost(), steps[i].price) << i;
        EXPECT_TRUE(m.CanHire());
        m.RandomHire();
        EXPECT_DOUBLE_EQ(Diamonds(), steps[i].diamondsAfter) << i;
        EXPECT_EQ(m.HireCount(), i + 1);
        EXPECT_EQ(store.GetInt("HireCEOCount"), i + 1);
        if (i == 0) {
            EXPECT_EQ(Ceo(1).Lv(), 1);  // weight 0, so only the first-hire rule picks her
            EXPECT_EQ(store.GetInt("CEOLv_1"), 1);
        }
    }
    // 60 diamonds due, 40 held: refused, nothing changes.
    EXPECT_FALSE(m.CanHire());
    posts.clear();
    m.RandomHire();
    EXPECT_EQ(m.HireCount(), 3);
    EXPECT_DOUBLE_EQ(Diamonds(), 40);
    EXPECT_TRUE(posts.empty());
    // A building's price goes by its id, not by the hire count.
    EXPECT_DOUBLE_EQ(m.GetHireCost(3), 60);
    EXPECT_DOUBLE_EQ(m.GetHireCost(1), 20);
}

TEST_F(CEOTest, NoUnhiredCEOLeftStopsTheHire) {
    CEOMgr& m = Start();
    for (int i = 0; i < 4; ++i) m.RandomHire(true);
    EXPECT_FALSE(m.HasCEOLock());
    for (const auto& info : m.infoList) EXPECT_EQ(info->Lv(), 1);
    m.RandomHire(true);
    EXPECT_EQ(m.HireCount(), 4);
}

TEST_F(CEOTest, DrawLandsOnTheFirstCandidateWhoseRunningWeightReachesR) {
    struct Case {
        std::vector<int> weights;
        int r;
        size_t picked;
    };
    const Case cases[] = {
        {{1, 3}, 1, 0}, {{1, 3}, 2, 1}, {{1, 3}, 3, 1}, {{1, 3}, 4, 1},
        {{0, 0}, 1, 1},           // all weights 0: the last one
        {{0, 2, 0}, 1, 1}, {{0, 2, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<RefCEO> rows(c.weights.size());
        std::vector<std::unique_ptr<CEOInfo>> infos;
        std::vector<CEOInfo*> candidates;
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].Index = static_cast<int>(i) + 1;
            rows[i].Probability = c.weights[i];
            infos.push_back(std::make_unique<CEOInfo>(&rows[i]));
            candidates.push_back(infos.back().get());
        }
        EXPECT_EQ(CEOMgr::PickCandidate(candidates, c.r), candidates[c.picked]) << "r=" << c.r;
    }
    EXPECT_EQ(CEOMgr::PickCandidate({}, 1), nullptr);
}

TEST_F(CEOTest, LaterHiresDrawByWeight) {
    CEOMgr& m = Start();
    m.RandomHire(true);  // Ann, the first row
    engine::Random::InitState(20240601u);
    // Bob, Cid, Dee weigh 1, 3 and 6 out of 10.
    std::map<int, int> picks;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        m.RandomHire(true);
        for (int index : {2, 3, 4}) {
            if (Ceo(index).Lv() == 1) {
                ++picks[index];
                Ceo(index).SetLv(0);  // back among the candidates
            }
        }
    }
    EXPECT_EQ(Ceo(1).Lv(), 1);
    EXPECT_EQ(picks[2] + picks[3] + picks[4], kDraws);
    EXPECT_NEAR(picks[2] / double(kDraws), 0.1, 0.015);
    EXPECT_NEAR(picks[3] / double(kDraws), 0.3, 0.015);
    EXPECT_NEAR(picks[4] / double(kDraws), 0.6, 0.015);
    EXPECT_EQ(m.HireCount(), kDraws + 1);
}

TEST_F(CEOTest, UpgradePricesAndRefusal) {
    CEOMgr& m = Start();
    m.RandomHire(true);
    CEOInfo& ann = Ceo(1);
    struct Case {
        int lv;
        double cost;
        bool max;
    };
    for (const Case& c : {Case{0, 8, false}, Case{1, 10, false}, Case{2, 12, false}, Case{4, 16, false},
                          Case{5, 18, true}}) {
        ann.SetLv(c.lv);
        EXPECT_DOUBLE_EQ(ann.GetCost(), c.cost) << c.lv;
        EXPECT_EQ(ann.IsMax(), c.max) << c.lv;
    }
    ann.SetLv(1);
    SetDiamonds(15);
    posts.clear();
    ann.Upgrade();
    EXPECT_EQ(ann.Lv(), 2);
    EXPECT_EQ(store.GetInt("CEOLv_1"), 2);
    EXPECT_DOUBLE_EQ(Diamonds(), 5);
    EXPECT_EQ(Count("CEOUpgrade"), 1u);
    // 12 due, 5 held.
    EXPECT_FALSE(ann.CanUpgrade());
    ann.Upgrade();
    EXPECT_EQ(ann.Lv(), 2);
    EXPECT_DOUBLE_EQ(Diamonds(), 5);
    EXPECT_EQ(Count("CEOUpgrade"), 1u);
    // Free levels ignore the wallet.
    ann.Upgrade(true);
    EXPECT_EQ(ann.Lv(), 3);
    EXPECT_DOUBLE_EQ(Diamonds(), 5);
}

TEST_F(CEOTest, AdditionsSumAddTimesLevelOverEveryCEOAndSkill) {
    struct Case {
        std::map<int, int> levels;  // CEO index -> level
        CEOSkillType type;
        float addition;
    };
    const Case cases[] = {
        {{{1, 3}}, CEOSkillType::Profits, 0.3f},
        {{{2, 1}, {3, 2}}, CEOSkillType::AwayTime, 15.0f},
        {{{4, 2}}, CEOSkillType::UnlockPrice, -0.2f},  // listed twice, counted twice
        {{{4, 2}}, CEOSkillType::UpgradePrice, -0.04f},
        {{{1, 5}, {4, 1}}, CEOSkillType::AwayProfit, 0.0f},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        CEOMgr& m = Start();
        // Levels go up one message at a time, as hiring and upgrading do.
        for (const auto& [index, lv] : c.levels)
            for (int i = 0; i < lv; ++i) Ceo(index).Upgrade(true);
        EXPECT_FLOAT_EQ(m.GetTypeAddition(c.type), c.addition) << EnumName(c.type);
        // The same sums come back from the saved levels on the next start.
        EXPECT_FLOAT_EQ(Start().GetTypeAddition(c.type), c.addition) << EnumName(c.type);
    }
}

TEST_F(CEOTest, HiringABuildingsCEOPaysByItsBuilding) {
    CEOMgr& m = Start();
    SetDiamonds(70);
    EXPECT_TRUE(m.CanHire(3));
    m.HireCEO(Ceo(3));
    EXPECT_EQ(Ceo(3).Lv(), 1);
    EXPECT_DOUBLE_EQ(Diamonds(), 10);
    EXPECT_EQ(m.HireCount(), 0);
    EXPECT_FLOAT_EQ(m.GetTypeAddition(CEOSkillType::AwayTime), 5.0f);
}

TEST_F(CEOTest, HintOfSomethingToHireOrUpgrade) {
    CEOMgr& m = Start();
    SetDiamonds(0);
    EXPECT_TRUE(m.CanUnlockOrUpgrade());  // the first hire is free
    m.RandomHire();
    // Ann's next level costs 10, a hire 20, Cid's building 60.
    EXPECT_FALSE(m.CanUnlockOrUpgrade());
    SetDiamonds(10);
    EXPECT_TRUE(m.CanUnlockOrUpgrade());
}

TEST_F(CEOTest, DumpListsLevelsAndEveryAddition) {
    CEOMgr& m = Start();
    m.RandomHire(true);
    Ceo(1).Upgrade(true);
    const auto j = CeosDumpSection();
    ASSERT_EQ(j.at("list").size(), 4u);
    EXPECT_EQ(j.at("list")[0].at("index"), 1);
    EXPECT_EQ(j.at("list")[0].at("lv"), 2);
    EXPECT_EQ(j.at("list")[1].at("lv"), 0);
    EXPECT_FLOAT_EQ(j.at("additions").at("Profits").get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(j.at("additions").at("AwayProfit").get<float>(), 0.0f);
    EXPECT_EQ(j.at("additions").size(), 5u);
}

TEST_F(CEOTest, StoredLevelsAndHiresOutOfRangeLoadInRange) {
    // Levels run 0..5; every paid hire takes an unhired CEO, so there are
    // never more hires than CEOs in the table.
    store.SetInt("CEOLv_2", 40);
    store.SetInt("CEOLv_4", -1);
    store.SetInt("HireCEOCount", 999);
    CEOMgr& m = Start();
    EXPECT_EQ(Ceo(2).Lv(), 5);
    EXPECT_TRUE(Ceo(2).IsMax());
    EXPECT_EQ(Ceo(4).Lv(), 0);
    EXPECT_EQ(m.HireCount(), 4);
    EXPECT_FLOAT_EQ(m.GetTypeAddition(CEOSkillType::AwayTime), 25.0f);
    EXPECT_FLOAT_EQ(m.GetTypeAddition(CEOSkillType::UnlockPrice), 0.0f);
    int warnings = 0;
    for (const auto& l : engine::Log::Captured())
        if (l.level == engine::LogLevel::Warning && l.text.find("out of range") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 3);
}
