// The shipped tables: start-up loading order and messages, the lookups, and
// the consistency the game's readers rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/CoreFixture.h"
#include "core/ScenarioHooks.h"
#include "core/ToolMgr.h"
#include "refdata/RefDataDump.h"
#include "refdata/RefDataMgr.h"
#include "refdata/RefTables.h"
#include "world/AirportInfo.h"

namespace {

// Data rows of a shipped table file, counted from its text: every non-blank
// line after the description and the header.
size_t FileRows(const std::string& name) {
    std::ifstream in(std::string(AR_RESOURCES_DIR) + "/refdata/" + name + ".txt");
    std::string line;
    size_t n = 0, seen = 0;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (++seen > 2) ++n;
    }
    return n;
}

std::vector<std::string> Errors() {
    std::vector<std::string> e;
    for (const auto& l : engine::Log::Captured())
        if (l.level == engine::LogLevel::Error) e.push_back(l.text);
    return e;
}

struct RefDataTest : CoreFixture {
    // Some tests load tables without the manager; leave no rows behind.
    void TearDown() override {
        RefDataMgr::ClearTables();
        CoreFixture::TearDown();
    }
};

TEST_F(RefDataTest, InitBasicLoadsNineTablesInOrderWithTheirRowCounts) {
    RefDataMgr::Instance().InitBasic();

    const std::vector<std::string> order = {"units", "shop", "area", "boost", "mission", "city", "ceo", "ceoskill", "spin"};
    std::vector<std::string> expected;
    for (const auto& name : order) {
        const size_t rows = FileRows(name);
        EXPECT_GT(rows, 0u) << name;
        expected.push_back("LoadTable:<" + name + "> start ...");
        expected.push_back("LoadTable:<" + name + "> end !!! cnt:" + std::to_string(rows));
    }
    std::vector<std::string> seen;
    for (const auto& l : engine::Log::Captured())
        if (l.text.rfind("LoadTable:", 0) == 0) seen.push_back(l.text);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(RefDataMgr::pendings, 0);

    EXPECT_TRUE(RefSign::cacheMap.empty());
    EXPECT_TRUE(RefTask::cacheMap.empty());
    EXPECT_EQ(RefBoost::cacheMap.size(), FileRows("boost"));

    // The dump shows the same counts, by table name.
    RegisterRefDataDump();
    nlohmann::ordered_json dump;
    for (const auto& [name, section] : ScenarioHooks::DumpSections())
        if (name == "tables") dump = section();
    for (const auto& name : order) EXPECT_EQ(dump.value(name, -1), static_cast<int>(FileRows(name))) << name;
    EXPECT_EQ(dump.value("sign", -1), 0);
    EXPECT_EQ(dump.value("task", -1), 0);
}

TEST_F(RefDataTest, GetRefMissLogsTheClassAndKey) {
    RefDataMgr::Instance().InitBasic();
    engine::Log::ClearCapture();
    EXPECT_EQ(RefBoost::GetRef(9999), nullptr);
    EXPECT_EQ(RefCEO::GetRef(-3), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"error RefBoost key:9999", "error RefCEO key:-3"}));
    const RefBoost* first = RefBoost::GetRef(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Index, 1);
}

TEST_F(RefDataTest, MissingResourceLeavesTheTableEmpty) {
    engine::Resources::SetRoot(testing::TempDir());
    RefDataMgr::LoadGeneric(RefUnits::cacheMap);
    EXPECT_TRUE(RefUnits::cacheMap.empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"Failed Load_RefData from refdata/units"});
    EXPECT_EQ(engine::Log::Captured().back().text, "LoadTable:<units> end !!! cnt:0");
    EXPECT_EQ(RefDataMgr::pendings, 0);
}

TEST_F(RefDataTest, DormantSignAndTaskTablesParseCleanly) {
    RefDataMgr::LoadGeneric(RefSign::cacheMap);
    RefDataMgr::LoadGeneric(RefTask::cacheMap);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(RefSign::cacheMap.size(), FileRows("sign"));
    EXPECT_EQ(RefTask::cacheMap.size(), FileRows("task"));
    int day = 0;
    for (const auto& [key, sign] : RefSign::cacheMap) EXPECT_EQ(sign->Day, ++day);  // claim days 1, 2, 3 ...
}

// What the readers of the tables rely on.
TEST_F(RefDataTest, ShippedTablesAreConsistent) {
    RefDataMgr::Instance().InitBasic();

    // Areas: consecutive airport ranges from 1, five airports each, a city
    // row each, rising level requirements.
    int nextAirport = 1, lastLevel = 0, areaIndex = 0;
    for (const auto& [key, area] : RefArea::cacheMap) {
        EXPECT_EQ(area->Index, ++areaIndex);
        EXPECT_EQ(area->StartAirport, nextAirport);
        EXPECT_EQ(area->FinishAirport - area->StartAirport + 1, 5);
        EXPECT_GT(area->UnlockLevel, lastLevel);
        ASSERT_NE(RefCity::GetRef(area->Index), nullptr);
        EXPECT_GT(RefCity::GetRef(area->Index)->EXP, 0);
        nextAirport = area->FinishAirport + 1;
        lastLevel = area->UnlockLevel;
    }
    EXPECT_EQ(areaIndex, 5);
    EXPECT_EQ(nextAirport, 26);

    // Units: ids from 0 without gaps.
    int id = 0;
    for (const auto& [key, unit] : RefUnits::cacheMap) {
        EXPECT_EQ(unit->UnitsID, id++);
        EXPECT_FALSE(unit->Part.empty());
    }

    // CEOs name existing skills.
    for (const auto& [key, ceo] : RefCEO::cacheMap) {
        std::stringstream skills(ceo->Skills);
        std::string piece;
        int count = 0;
        while (std::getline(skills, piece, ',')) {
            EXPECT_NE(RefCEOSkill::cacheMap.Find(std::stoi(piece)), nullptr) << ceo->Name << " skill " << piece;
            ++count;
        }
        EXPECT_GT(count, 0) << ceo->Name;
    }
    std::set<CEOSkillType> skillTypes;
    for (const auto& [key, skill] : RefCEOSkill::cacheMap) skillTypes.insert(skill->CEOSkillType);
    EXPECT_EQ(skillTypes.size(), 5u);
    EXPECT_GE(RefCEO::cacheMap.size(), 6u);

    // Every boost kind has a row, with a multiple above 1 and a duration.
    std::set<BoostType> boostTypes;
    for (const auto& [key, boost] : RefBoost::cacheMap) {
        boostTypes.insert(boost->BoostType);
        EXPECT_GT(boost->Multiple, 1.0f);
        EXPECT_GT(boost->Time, 0);
    }
    EXPECT_EQ(boostTypes.size(), 9u);

    // Shop boosts name boost rows; time warps pay some seconds; prices in both currencies.
    std::set<UnLockType> prices;
    for (const auto& [key, item] : RefShop::cacheMap) {
        prices.insert(item->UnLockType);
        EXPECT_GT(item->Param, 0);
        if (item->ItemType == ItemType::Boost) EXPECT_NE(RefBoost::cacheMap.Find(item->Value), nullptr) << item->Desc;
        else EXPECT_GT(item->Value, 0);
    }
    EXPECT_EQ(prices, (std::set<UnLockType>{UnLockType::Gold, UnLockType::Diamond}));

    // Missions only measure what the game reports: reach missions name an area
    // and show the airport to reach (the target is {1} when a row names an area).
    EXPECT_GE(RefMission::cacheMap.size(), 12u);
    for (const auto& [key, m] : RefMission::cacheMap) {
        EXPECT_TRUE(m->MissionType == MissionType::UnlockFactory || m->MissionType == MissionType::ReachFloor ||
                    m->MissionType == MissionType::Earn || m->MissionType == MissionType::Spend)
            << m->MissionId;
        if (m->MissionType == MissionType::ReachFloor) {
            ASSERT_NE(RefCity::GetRef(m->FactorId), nullptr);
            EXPECT_NE(m->Desc.find("{1}"), std::string::npos) << m->MissionId;
        }
        EXPECT_GT(m->Condition, 0);
        EXPECT_GT(m->RewardValue, 0);
    }

    // A wheel of six to eight weighted slots.
    EXPECT_GE(RefSpin::cacheMap.size(), 6u);
    EXPECT_LE(RefSpin::cacheMap.size(), 8u);
    for (const auto& [key, slot] : RefSpin::cacheMap) EXPECT_GT(slot->Probability, 0);
}

// The dearest price the airport formulas produce (airport 25, level 24 to 25
// at prestige stage 5, five times dearer a stage) and a century of income with every bonus running
// still show with a suffix.
TEST_F(RefDataTest, UnitsReachBeyondEveryReachableAmount) {
    RefDataMgr::Instance().InitBasic();
    const double dearestUpgrade = std::pow(10.0, 25) * 4 * 5 * 24 * 3 * std::pow(AirportInfo::PRESTIGE_PRICE_MUL, 5);
    const double centuryOfBoostedIncome = 1e42;
    for (double amount : {dearestUpgrade, centuryOfBoostedIncome}) {
        const std::string text = ToolMgr::Instance().ACNum(amount);
        ASSERT_FALSE(text.empty());
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text.back()))) << text;
    }
}

}  // namespace
