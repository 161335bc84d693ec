// The mission list, the CEO list and the CEO card: what each row shows at
// the edges (half done, done, empty target; unhired, top level), what each
// button pays, and that a collected row slides out and its successor in
// while the window refuses to close or rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../world/WorldFixture.h"
#include "ScreenshotSupport.h"
#include "UiControlsSupport.h"
#include "app/ScenarioActs.h"
#include "core/ToolMgr.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CEOInfo.h"
#include "progression/CEOMgr.h"
#include "progression/MissionInfo.h"
#include "progression/MissionMgr.h"
#include "refdata/RefCEO.h"
#include "refdata/RefCEOSkill.h"
#include "refdata/RefDataMgr.h"
#include "refdata/RefMission.h"
#include "support/TempDir.h"
#include "ui/CEOPanelProxy.h"
#include "ui/CEOUpgradeWindow.h"
#include "ui/CEOWindow.h"
#include "ui/MissionWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {

const std::string kNoDiamonds = "Not enough diamonds";

struct MissionCeoWindowsTest : WorldFixture {
    std::vector<engine::Vector3> flyFrom;  // where each ShowFlyCoin starts

    void SetUp() override {
        WorldFixture::SetUp();
        Send::SetObserver([this](SendType t, MsgArgs a) {
            posts.push_back(Describe(t, a));
            if (t == SendType::ShowFlyCoin && a.size() >= 2) flyFrom.push_back(a[1].As<engine::Vector3>());
        });
        ThreeAreas();
        // Skills: profit, away time, a price cut.
        AddSkill(1, CEOSkillType::Profits, "{0}% flight profit", 0.1f);
        AddSkill(2, CEOSkillType::AwayTime, "{0} min away", 0.5f);
        AddSkill(3, CEOSkillType::UnlockPrice, "{0}% airport prices", -0.04f);
        AddCEO(1, "Ada Brooks", "1", 10);
        AddCEO(2, "Marco Vell", "2,3", 12);
        AddCEO(3, "Lena Ortiz", "3", 14);
        Start();
        StartProgression();
    }
    static void StartProgression() {
        MissionMgr::Instance().InitList();
        MissionMgr::Instance().InitMsg();
        CEOMgr::Instance().Init();
    }
    static void AddSkill(int index, CEOSkillType type, const std::string& desc, float add) {
        auto row = std::make_unique<RefCEOSkill>();
        row->Index = index;
        row->CEOSkillType = type;
        row->Desc = desc;
        row->Add = add;
        RefCEOSkill::cacheMap.Set(index, std::move(row));
    }
    static void AddCEO(int index, const std::string& name, const std::string& skills, int cost) {
        auto row = std::make_unique<RefCEO>();
        row->Index = index;
        row->Name = name;
        row->Skills = skills;
        row->Probability = 10;
        row->Cost = cost;
        row->Icon = "ceo_" + std::to_string(index);
        row->Desc = name + " runs a tight ship.";
        RefCEO::cacheMap.Set(index, std::move(row));
    }

    static MissionInfo& Slot(int i) { return *MissionMgr::Instance().CurMissionList[static_cast<size_t>(i)]; }
    static double Diamonds() { return CurrencyMgr::Instance().Diamond(); }
    static void SetDiamonds(double v) { CurrencyMgr::Instance().SetDiamond(v); }
    static bool IsOpen(const std::string& name) {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), name) != open.end();
    }

    static MissionWindow& OpenMissions() {
        WindowMgr::Instance().OpenWindow<MissionWindow>();
        return *MissionWindow::Instance();
    }
    static MissionView& RowOf(int slot) {
        for (const auto& v : MissionWindow::Instance()->viewList)
            if (v->missionInfo == &Slot(slot)) return *v;
        ADD_FAILURE() << "no row for slot " << slot;
        return *MissionWindow::Instance()->viewList.front();
    }
    static CEOWindow& OpenCEOs() {
        WindowMgr::Instance().OpenWindow<CEOWindow>();
        return *CEOWindow::Instance();
    }
    static CEOView& CEORow(int index) {
        for (const auto& v : CEOWindow::Instance()->viewList)
            if (v->ceoInfo == CEOMgr::Instance().GetInfo(index)) return *v;
        ADD_FAILURE() << "no row for CEO " << index;
        return *CEOWindow::Instance()->viewList.front();
    }
    static std::vector<int> Levels() {
        std::vector<int> out;
        for (const auto& c : CEOMgr::Instance().infoList) out.push_back(c->Lv());
        return out;
    }
};

// --- missions --------------------------------------------------------------

TEST_F(MissionCeoWindowsTest, MissionRowShowsItsProgressAndPaysOnlyWhenDone) {
    struct Case {
        const char* name;
        double target, cur;
        float fill;
        bool locked;
        double paid;
    };
    const Case cases[] = {
        {"half way", 10, 5, 0.5f, true, 0},
        {"empty target", 0, 0, 0.0f, true, 0},
        {"beyond the target", 10, 12, 1.0f, false, 4},
        {"done", 10, 10, 1.0f, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowMgr::Instance().CloseWindow<MissionWindow>();
        Frames(70);  // the last case's row has slid out and back in
        Slot(0).SetData(MissionType::PlayTime, c.target, 4);
        Slot(0).SetCurValue(c.cur);
        MissionWindow& w = OpenMissions();
        MissionView& row = RowOf(0);
        EXPECT_TRUE(row.ItemGO->activeSelf());
        EXPECT_EQ(row.txtDesc->text, "Play for " + std::to_string(static_cast<int>(c.target)) + "m");
        EXPECT_EQ(row.txtReward->text, "4");
        EXPECT_FLOAT_EQ(row.imgFill->fillAmount, c.fill);
        EXPECT_EQ(row.imgBtnLock->gameObject()->activeSelf(), c.locked);

        const double before = Diamonds();
        posts.clear();
        flyFrom.clear();
        // Where the button is drawn (the screen is 720 x 1280, one pixel per canvas unit).
        const engine::Vector2 button =
            row.btnComplete->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        row.btnComplete->Click();
        EXPECT_DOUBLE_EQ(Diamonds() - before, c.paid);
        EXPECT_EQ(Count("ShowFlyCoin enum ? 4"), c.paid > 0 ? 1u : 0u);
        EXPECT_EQ(Count("MissionComplete 0"), c.paid > 0 ? 1u : 0u);
        EXPECT_EQ(w.inAnim, c.paid > 0);
        if (!flyFrom.empty()) {
            EXPECT_NEAR(flyFrom[0].x, button.x, 0.5f);
            EXPECT_NEAR(flyFrom[0].y, button.y, 0.5f);
        }
    }
}

TEST_F(MissionCeoWindowsTest, ScriptedMissionTextNamesItsFactorThenTheTarget) {
    auto row = std::make_unique<RefMission>();
    row->MissionId = 1;
    row->MissionType = MissionType::ReachFloor;
    row->FactorId = 2;
    row->Condition = 8;
    row->Desc = "Airport {1} of area {0}";
    row->RewardValue = 10;
    RefMission::cacheMap.Set(1, std::move(row));
    auto earn = std::make_unique<RefMission>();
    earn->MissionId = 2;
    earn->MissionType = MissionType::Earn;
    earn->Condition = 2500000;
    earn->Desc = "Earn {0} cash";
    earn->RewardValue = 7;
    RefMission::cacheMap.Set(2, std::move(earn));
    // Empty the slots and start again: the table rows take them in order.
    for (int i = 0; i < 3; ++i) Slot(i).SetData(MissionType::Null, 0, 0);
    Singletons::ResetAllForTests();
    Start();
    StartProgression();
    OpenMissions();
    EXPECT_EQ(RowOf(0).txtDesc->text, "Airport 8 of area 2");
    EXPECT_EQ(RowOf(0).txtReward->text, "10");
    EXPECT_EQ(RowOf(1).txtDesc->text, "Earn " + ToolMgr::Instance().ACNum(2500000, false, 3) + " cash");
}

TEST_F(MissionCeoWindowsTest, CollectedRowSlidesOutThenItsNextMissionSlidesIn) {
    Slot(0).SetData(MissionType::PlayTime, 10, 4);
    Slot(0).SetCurValue(10);
    MissionWindow& w = OpenMissions();
    Frames(20);
    MissionView& row = RowOf(0);
    row.btnComplete->Click();
    ASSERT_TRUE(w.inAnim);
    // The slot already holds its next mission; the row still shows the old one.
    EXPECT_EQ(Slot(0).CurValue(), 0.0);
    const std::string collected = row.txtDesc->text;
    EXPECT_EQ(collected, "Play for 10m");

    Frames(15);  // a quarter of a second: half way out
    EXPECT_GT(row.bg->localPosition().x, 0.0f);
    EXPECT_LT(row.bg->localPosition().x, 750.0f);
    w.btnClose->Click();
    EXPECT_TRUE(IsOpen("MissionWindow"));
    Send::Post(SendType::MissionValueChange);
    EXPECT_EQ(row.txtDesc->text, collected);
    // A second press on the sliding row pays nothing.
    const double diamonds = Diamonds();
    Slot(0).SetCurValue(Slot(0).TargetValue());
    row.btnComplete->Click();
    EXPECT_EQ(Diamonds(), diamonds);

    Frames(16);  // out: the list rebuilds and the new mission comes in from the left
    EXPECT_FALSE(w.inAnim);
    EXPECT_NE(row.txtDesc->text, collected);
    EXPECT_LT(row.bg->localPosition().x, 0.0f);
    EXPECT_GT(row.bg->localPosition().x, -750.0f);
    Frames(31);
    EXPECT_FLOAT_EQ(row.bg->localPosition().x, 0.0f);
    EXPECT_FALSE(row.Sliding());
    w.btnClose->Click();
    EXPECT_FALSE(IsOpen("MissionWindow"));
}

TEST_F(MissionCeoWindowsTest, EmptySlotsHaveNoRow) {
    // Income 0 and no table rows: only slot 0 gets a (play time) mission.
    ASSERT_EQ(Slot(1).MissionType(), MissionType::Null);
    OpenMissions();
    EXPECT_TRUE(RowOf(0).ItemGO->activeSelf());
    EXPECT_FALSE(RowOf(1).ItemGO->activeSelf());
    EXPECT_FALSE(RowOf(2).ItemGO->activeSelf());
    Slot(2).SetData(MissionType::Earn, 500, 3);
    Send::Post(SendType::MissionValueChange);
    EXPECT_TRUE(RowOf(2).ItemGO->activeSelf());
    EXPECT_EQ(RowOf(2).txtDesc->text, "Earn 500 cash");
}

// --- CEOs ------------------------------------------------------------------

TEST_F(MissionCeoWindowsTest, SkillLinesShowTheBonusAtTheLevel) {
    struct Case {
        CEOSkillType type;
        float add;
        int lv;
        const char* expect;
    };
    const Case cases[] = {
        {CEOSkillType::Profits, 0.1f, 2, "[+20]"},     {CEOSkillType::AwayTime, 0.5f, 2, "[+1]"},
        {CEOSkillType::UnlockPrice, -0.04f, 5, "[-20]"}, {CEOSkillType::Profits, 0.15f, 3, "[+45]"},
        {CEOSkillType::UnlockPrice, -0.04f, 2, "[-8]"}, {CEOSkillType::AwayProfit, 0.2f, 0, "[+0]"},
        {CEOSkillType::UpgradePrice, -0.04f, 0, "[+0]"}, {CEOSkillType::AwayTime, 12.0f, 3, "[+36]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        AddSkill(9, c.type, "[{0}]", c.add);
        AddCEO(9, "Test", "9", 10);
        CEOInfo info(RefCEO::GetRef(9));
        info.SetLv(c.lv);
        EXPECT_EQ(CEOView::SkillLines(info), c.expect);
    }
    // One line per skill, no break after the last.
    AddCEO(9, "Test", "1,2", 10);
    CEOInfo two(RefCEO::GetRef(9));
    two.SetLv(2);
    EXPECT_EQ(CEOView::SkillLines(two), "+20% flight profit\n+1 min away");
}

TEST_F(MissionCeoWindowsTest, CEORowsFollowTheLevel) {
    struct Case {
        int lv;
        const char* lvText;
        const char* skills;
        const char* cost;
        bool locked, upgradable;
    };
    const Case cases[] = {
        {0, "Lv 0", "+0 min away\n+0% airport prices", "10", true, false},
        {1, "Lv 1", "+0.5 min away\n-4% airport prices", "12", false, true},
        {4, "Lv 4", "+2 min away\n-16% airport prices", "18", false, true},
        {5, "Lv 5", "+2.5 min away\n-20% airport prices", "20", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lvText);
        CEOMgr::Instance().GetInfo(2)->SetLv(c.lv);
        OpenCEOs();
        Send::Post(SendType::CEOUpgrade);
        CEOView& row = CEORow(2);
        EXPECT_EQ(row.txtLv->text, c.lvText);
        EXPECT_EQ(row.txtTitle->text, "Marco Vell");
        EXPECT_EQ(row.txtDesc->text, c.skills);
        EXPECT_EQ(row.txtCost->text, c.cost);
        EXPECT_EQ(row.imgLock->gameObject()->activeSelf(), c.locked);
        EXPECT_EQ(row.btnUpgrade->gameObject()->activeSelf(), c.upgradable);
        ASSERT_NE(row.imgIcon->sprite, nullptr);

        CEOPanelBtnView strip(nullptr);
        strip.info = CEOMgr::Instance().GetInfo(2);
        strip.OnClick();
        ASSERT_TRUE(IsOpen("CEOUpgradeWindow"));
        CEOUpgradeWindow& card = *CEOUpgradeWindow::Instance();
        EXPECT_EQ(card.ceoInfo, strip.info);
        EXPECT_EQ(card.txtTitle->text, "Marco Vell");
        EXPECT_EQ(card.txtSkillDesc->text, c.skills);
        EXPECT_EQ(card.txtCost->text, c.lv > 4 ? "Max" : c.cost);
        EXPECT_EQ(card.btnHire->gameObject()->activeSelf(), c.lv < 5);
        WindowMgr::Instance().CloseWindow<CEOUpgradeWindow>();
    }
}

TEST_F(MissionCeoWindowsTest, UpgradesPayTheLevelPriceOrShowTheTip) {
    CEOInfo& ceo = *CEOMgr::Instance().GetInfo(1);
    ceo.SetLv(1);
    struct Case {
        const char* via;
        double diamonds;
        int lvAfter;
        bool tip;
    };
    const Case cases[] = {
        {"row", 9, 1, true},  {"row", 10, 2, false},  // 10 + 2 x 1 - 2
        {"card", 11, 2, true}, {"card", 12, 3, false},  // 10 + 2 x 2 - 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.via) + " with " + std::to_string(c.diamonds));
        WindowMgr::Instance().CloseWindow<MsgTipWindow>();
        SetDiamonds(c.diamonds);
        const double cost = ceo.GetCost();
        if (std::string(c.via) == "row") {
            OpenCEOs();
            CEORow(1).btnUpgrade->Click();
            EXPECT_EQ(CEORow(1).txtLv->text, "Lv " + std::to_string(c.lvAfter));
        } else {
            WindowMgr::Instance().OpenWindow<CEOUpgradeWindow>();
            CEOUpgradeWindow::Instance()->SetData(&ceo);
            CEOUpgradeWindow::Instance()->btnHire->Click();
            EXPECT_EQ(CEOUpgradeWindow::Instance()->txtCost->text, ToolMgr::Instance().ACNum(ceo.GetCost(), false, 3));
        }
        EXPECT_EQ(ceo.Lv(), c.lvAfter);
        EXPECT_DOUBLE_EQ(Diamonds(), c.tip ? c.diamonds : c.diamonds - cost);
        EXPECT_EQ(MsgTipWindow::ShownText(), c.tip ? std::optional<std::string>(kNoDiamonds) : std::nullopt);
    }
    // The card ignores presses at the top level and without a CEO.
    ceo.SetLv(5);
    SetDiamonds(100);
    CEOUpgradeWindow::Instance()->SetData(&ceo);
    CEOUpgradeWindow::Instance()->btnHire->Click();
    EXPECT_EQ(ceo.Lv(), 5);
    EXPECT_EQ(Diamonds(), 100);
    CEOUpgradeWindow::Instance()->SetData(nullptr);
    CEOUpgradeWindow::Instance()->btnHire->Click();
    EXPECT_EQ(Diamonds(), 100);
}

TEST_F(MissionCeoWindowsTest, HireOfferPricesAndPays) {
    struct Case {
        int hireCount;
        double diamonds;
        const char* price;
        bool hires;
    };
    const Case cases[] = {
        {0, 0, "Free", true},
        {3, 60, "60", true},
        {3, 59, "60", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + std::string(" with ") + std::to_string(c.diamonds));
        for (const auto& ceo : CEOMgr::Instance().infoList) ceo->SetLv(0);
        CEOMgr::Instance().SetHireCount(c.hireCount);
        SetDiamonds(c.diamonds);
        WindowMgr::Instance().CloseWindow<MsgTipWindow>();
        CEOWindow& w = OpenCEOs();
        Send::Post(SendType::CEOUpgrade);
        ASSERT_TRUE(w.hire->activeSelf());
        EXPECT_EQ(w.txtHireCost->text, c.price);
        const std::vector<int> before = Levels();
        w.btnHire->Click();
        const std::vector<int> after = Levels();
        EXPECT_EQ(CEOMgr::Instance().HireCount(), c.hireCount + (c.hires ? 1 : 0));
        EXPECT_DOUBLE_EQ(Diamonds(), c.hires ? 0.0 : c.diamonds);
        EXPECT_EQ(std::count(after.begin(), after.end(), 1), c.hires ? 1 : 0);
        EXPECT_EQ(MsgTipWindow::ShownText(), c.hires ? std::nullopt : std::optional<std::string>(kNoDiamonds));
        if (c.hires) {
            // The hired row loses its cover and the price moves on.
            const auto it = std::find(after.begin(), after.end(), 1);
            CEOView& row = *w.viewList[static_cast<size_t>(it - after.begin())];
            EXPECT_FALSE(row.imgLock->gameObject()->activeSelf());
            EXPECT_EQ(w.txtHireCost->text, ToolMgr::Instance().ACNum(20.0 * (c.hireCount + 1), false, 3));
        }
    }
    // Everyone hired: no offer.
    for (const auto& ceo : CEOMgr::Instance().infoList) ceo->SetLv(1);
    Send::Post(SendType::CEOUpgrade);
    EXPECT_FALSE(CEOWindow::Instance()->hire->activeSelf());
}

// --- scenario acts press the windows' own buttons ----------------------------

TEST_F(MissionCeoWindowsTest, ScenarioActsPressTheWindowButtons) {
    std::string why;
    // Collect: the row's button, so the diamonds fly from it; an empty slot has no row.
    Slot(0).SetData(MissionType::PlayTime, 6, 3);
    Slot(0).SetCurValue(6);
    flyFrom.clear();
    EXPECT_TRUE(RunAct({"collect", "0"}, why)) << why;
    EXPECT_EQ(Diamonds(), 3);
    ASSERT_EQ(flyFrom.size(), 1u);
    // From the right-hand side of the top row, where its button stands.
    EXPECT_GT(flyFrom[0].x, 0.0f);
    EXPECT_GT(flyFrom[0].y, 0.0f);
    EXPECT_FALSE(IsOpen("MissionWindow"));  // the act closes what it opened
    ASSERT_EQ(Slot(2).MissionType(), MissionType::Null);
    EXPECT_FALSE(RunAct({"collect", "2"}, why));
    EXPECT_NE(why.find("no row for slot 2"), std::string::npos) << why;
    EXPECT_FALSE(RunAct({"collect", "7"}, why));
    EXPECT_EQ(why, "there is no mission slot 7");

    // Hire: the first is free and takes the first CEO.
    EXPECT_TRUE(RunAct({"hire"}, why)) << why;
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 0}));
    // Upgrade: 10 diamonds from level 1; too few shows the tip and changes nothing.
    SetDiamonds(9);
    EXPECT_TRUE(RunAct({"upgrade-ceo", "1"}, why)) << why;
    EXPECT_EQ(MsgTipWindow::ShownText(), kNoDiamonds);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 0}));
    SetDiamonds(10);
    EXPECT_TRUE(RunAct({"upgrade-ceo", "1"}, why)) << why;
    EXPECT_EQ(Levels(), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(Diamonds(), 0);
    // No button on an unhired CEO nor on one at the top level.
    EXPECT_FALSE(RunAct({"upgrade-ceo", "2"}, why));
    CEOMgr::Instance().GetInfo(1)->SetLv(5);
    SetDiamonds(100);
    EXPECT_FALSE(RunAct({"upgrade-ceo", "1"}, why));
    EXPECT_EQ(CEOMgr::Instance().GetInfo(1)->Lv(), 5);
    EXPECT_FALSE(RunAct({"upgrade-ceo", "9"}, why));
    EXPECT_EQ(why, "there is no CEO 9");
    // Everyone hired: the window offers no hire.
    for (const auto& ceo : CEOMgr::Instance().infoList) ceo->SetLv(1);
    EXPECT_FALSE(RunAct({"hire"}, why));
    EXPECT_EQ(CEOMgr::Instance().HireCount(), 1);
    EXPECT_FALSE(IsOpen("CEOWindow"));
}

// --- how the screens look ------------------------------------------------------

// Each window over the game's own tables: three missions (one ready), every
// CEO with some hired, and one CEO's card. The panels are solid dark blue in
// the middle of a dimmed screen, with gold bars and coloured buttons in them.
TEST_F(MissionCeoWindowsTest, WindowsReadWellWithTheGameTables) {
    Singletons::ResetAllForTests();
    RefDataMgr::ClearTables();
    RefDataMgr::Instance().InitBasic();
    Start();
    StartProgression();
    engine::testing::TempDir dir;
    engine::Screen::width = 720;
    engine::Screen::height = 1280;
    Slot(0).SetData(MissionType::PlayTime, 8, 5);
    Slot(0).SetCurValue(8);
    Slot(1).SetData(MissionType::Earn, 2500000, 4);
    Slot(1).SetCurValue(1200000);
    Slot(2).SetData(MissionType::Spend, 750000, 6);
    Slot(2).SetCurValue(150000);
    const auto& ceos = CEOMgr::Instance().infoList;
    ASSERT_GE(ceos.size(), 4u);
    ceos[0]->SetLv(5);
    ceos[1]->SetLv(2);
    ceos[3]->SetLv(1);
    CEOMgr::Instance().SetHireCount(3);
    SetDiamonds(25);

    const auto panel = [](shottest::Rgb c) { return c.r < 40 && c.g > 40 && c.g < 80 && c.b > 70 && c.b < 120; };
    const auto yellow = [](shottest::Rgb c) { return c.r > 200 && c.g > 140 && c.b < 90; };

    OpenMissions();
    Frames(30);
    engine::RgbaImage img = shottest::Shoot(dir.Path(), "mission_window.png");
    EXPECT_TRUE(panel(shottest::At(img, 60, 640)));
    // Two part-filled bars and one full one in the rows.
    EXPECT_GT(shottest::Count(img, 60, 400, 520, 1000, yellow), 6000);
    WindowMgr::Instance().CloseWindow<MissionWindow>();
    Frames(30);

    // Diamonds for the next hire, so that its button is lit (one the wallet
    // cannot pay is drawn faded).
    SetDiamonds(CEOMgr::Instance().GetHireCost());
    OpenCEOs();
    Send::Post(SendType::CEOUpgrade);
    Frames(30);
    img = shottest::Shoot(dir.Path(), "ceo_window.png");
    EXPECT_TRUE(panel(shottest::At(img, 40, 640)));
    // Screen rectangles from the bottom-left for the bands of rows named from the top.
    const auto band = [](float x0, float row0, float x1, float row1) {
        return engine::Rect{x0, 1280.0f - row1, x1 - x0, row1 - row0};
    };
    const auto at = [](const engine::Rect& r) { return fmt::format("[{}, {}, {}, {}]", r.x, r.y, r.width, r.height); };
    // The hire offer's button at the bottom right.
    const UiControl hire = uitest::Control(*CEOWindow::Instance()->gameObject(), "Root/BG/hire/btnHire");
    EXPECT_TRUE(hire.shown);
    EXPECT_TRUE(uitest::Inside(hire.rect, band(440, 1080, 680, 1240))) << at(hire.rect);
    WindowMgr::Instance().CloseWindow<CEOWindow>();
    SetDiamonds(25);
    Frames(30);

    WindowMgr::Instance().OpenWindow<CEOUpgradeWindow>();
    CEOUpgradeWindow::Instance()->SetData(ceos[1].get());
    Frames(30);
    img = shottest::Shoot(dir.Path(), "ceo_upgrade_window.png");
    EXPECT_TRUE(panel(shottest::At(img, 70, 640)));
    // The level-up button under the skills (over the badge that waits under it for the top level).
    const engine::GameObject& card = *CEOUpgradeWindow::Instance()->gameObject();
    const engine::Rect underTheSkills = band(180, 840, 540, 1000);
    UiControl levelUp = uitest::Control(card, "Root/BG/btnHire");
    EXPECT_TRUE(levelUp.shown);
    EXPECT_TRUE(uitest::Inside(levelUp.rect, underTheSkills)) << at(levelUp.rect);
    // At the top level the button gives way to a "TOP LEVEL" badge in its place.
    CEOUpgradeWindow::Instance()->SetData(ceos[0].get());
    img = shottest::Shoot(dir.Path(), "ceo_upgrade_window_max.png");
    EXPECT_FALSE(uitest::Control(card, "Root/BG/btnHire").shown);
    const UiControl top = uitest::Control(card, "Root/BG/maxBadge/txtMax");
    EXPECT_TRUE(top.shown);
    EXPECT_EQ(top.text, "TOP LEVEL");
    EXPECT_TRUE(uitest::Inside(top.rect, underTheSkills)) << at(top.rect);
    const auto green = [](shottest::Rgb c) { return c.g > 180 && c.r < 120 && c.b < 150; };
    EXPECT_LT(shottest::Count(img, 200, 860, 520, 980, green), 100);
}

}  // namespace
