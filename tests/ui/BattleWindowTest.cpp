// The main screen over the map: the next-purchase button's rules, the view
// switch, the CEO strip, the badges and which buttons a young world shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "../view/PhoneCamera.h"
#include "UiControlsSupport.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "routes/LineProxy.h"
#include "progression/BoostMgr.h"
#include "../progression/TableRows.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "progression/CEOMgr.h"
#include "progression/MissionInfo.h"
#include "progression/MissionMgr.h"
#include "ui/BattleWindow.h"
#include "ui/CEOPanelProxy.h"
#include "ui/WindowMgr.h"
#include "view/AirportView.h"
#include "view/AreaUI.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"

namespace {

struct BattleWindowTest : WorldFixture {
    engine::Camera* cam = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        cam = SpawnPhoneCamera();
        ASSERT_NE(cam, nullptr);
        ThreeAreas();
        Start();
        WorldViewMgr::Instance().Init();
        CameraMgr::Instance().Init();
    }
    void TearDown() override {
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        WorldFixture::TearDown();
    }
    // Opens the main screen and lets its fade-in finish.
    static BattleWindow& Open() {
        WindowMgr::Instance().OpenWindow("BattleWindow");
        Frames(30);
        BattleWindow* w = BattleWindow::Instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    // Shown by its own switch, whatever its side column does (a fresh world hides the columns).
    static bool Lit(const engine::GameObject* go) { return go && go->activeSelf(); }
    template <class T>
    static bool Shown(const T* c) {
        return c && Shown(c->gameObject());
    }
    // Airports 1..n owned: the next one for sale is n + 1.
    static void Own(int n) {
        for (int i = 1; i <= n; ++i)
            if (Airport(i).State() != UnlockState::Unlock) Airport(i).Unlock(true);
    }
    // Puts the camera where it looks at `t` (or far away from it).
    void LookAt(const engine::Transform& t) {
        cam->transform().SetPosition(t.position() + CameraMgr::Instance().lookOffset);
    }
    void LookAway() { cam->transform().SetPosition({500.0f, 44.0f, 500.0f}); }
    static void RefreshNew() { Send::SendMsg(SendType::RefreshNewButton); }
    // A first route between the first two airports: the world starts earning.
    static void Earn() {
        Own(2);
        AddFirstRoute();
    }
    static void CollectImages(const engine::GameObject& go, std::vector<const engine::Image*>& out) {
        if (!go.activeInHierarchy()) return;
        if (auto* i = go.GetComponent<engine::Image>()) out.push_back(i);
        for (const auto& ch : go.children()) CollectImages(*ch, out);
    }
};

TEST_F(BattleWindowTest, TheLayoutBindsEveryControlWithoutAProblem) {
    BattleWindow& w = Open();
    const void* controls[] = {w.btnShop,    w.btnMission, w.missionTipTR, w.txtMissionTip, w.btnSpin,
                              w.btnCEO,     w.btnChangeView, w.imgChangeView, w.boost,    w.txtBoost,
                              w.doubleGain, w.txtDoubleGain, w.profit,     w.guideScale,  w.guideClick,
                              w.btnNew,     w.ceoPanelProxy.get(), w.flyReward};
    for (size_t i = 0; i < std::size(controls); ++i) EXPECT_NE(controls[i], nullptr) << i;
    const CEOPanelProxy& strip = *w.ceoPanelProxy;
    EXPECT_EQ(strip.btnCEO, w.btnCEO);
    EXPECT_NE(strip.gridLayout, nullptr);
    EXPECT_NE(strip.templateGO, nullptr);
    EXPECT_FALSE(w.flyReward->activeSelf());
    for (const auto& l : engine::Log::Captured()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
}

// The tutorial walks the player through the first airports; at opening the
// button leaves them alone, later refreshes do not. Parameter: the airport for sale.
struct BattleWindowFirstOpenTest : BattleWindowTest, ::testing::WithParamInterface<int> {};

TEST_P(BattleWindowFirstOpenTest, TheEarlyAirportsNeverLightTheNextButtonAtOpening) {
    const int next = GetParam();
    Own(next - 1);
    ASSERT_EQ(WorldViewMgr::Instance().GetNewLinePoint()->info().airportIndex, next);
    SetGold(Airport(next).GetUnlockCost());
    LookAway();
    BattleWindow& w = Open();
    EXPECT_EQ(Shown(w.btnNew), next >= 4);
    RefreshNew();
    EXPECT_TRUE(Shown(w.btnNew));
}
INSTANTIATE_TEST_SUITE_P(NextAirport, BattleWindowFirstOpenTest, ::testing::Values(2, 3, 4, 5));

TEST_F(BattleWindowTest, TheNextButtonShowsOnlyWhileTheAffordableAirportIsOffScreen) {
    Own(4);
    AirportView* next = WorldViewMgr::Instance().GetNewLinePoint();
    ASSERT_NE(next, nullptr);
    LookAt(*next->GetPoint());
    ASSERT_TRUE(CameraMgr::Instance().CheckInCamera(next->GetPoint()));
    SetGold(next->info().GetUnlockCost());
    BattleWindow& w = Open();
    EXPECT_FALSE(Shown(w.btnNew));

    LookAway();
    RefreshNew();
    EXPECT_TRUE(Shown(w.btnNew));
    // One coin short, nothing qualifies.
    SetGold(next->info().GetUnlockCost() - 1);
    RefreshNew();
    EXPECT_FALSE(Shown(w.btnNew));
    // Pressing it glides the camera there and hides it.
    SetGold(next->info().GetUnlockCost());
    RefreshNew();
    ASSERT_TRUE(Shown(w.btnNew));
    posts.clear();
    w.btnNew->Click();
    EXPECT_EQ(Count("LookAtNewLine"), 1u);
    EXPECT_FALSE(Shown(w.btnNew));
}

TEST_F(BattleWindowTest, AnAffordableAreaWaitsForItsUnlockLevel) {
    Own(5);
    ASSERT_EQ(WorldViewMgr::Instance().GetNewLinePoint(), nullptr);
    AreaUI* area = WorldViewMgr::Instance().GetNextAreaUI();
    ASSERT_NE(area, nullptr);
    const int level = area->Info().refArea()->UnlockLevel;
    SetGold(area->Info().GetUnlockCost());
    LookAway();
    BattleWindow& w = Open();
    for (const int grade : {level - 1, level, level + 1}) {
        SCOPED_TRACE(grade);
        GradeMgr::Instance().SetCurGrade(grade);
        RefreshNew();
        EXPECT_EQ(Shown(w.btnNew), grade >= level);
    }
}

TEST_F(BattleWindowTest, TheViewButtonAdvancesTheTutorialOnlyAtItsStep) {
    Own(2);
    BattleWindow& w = Open();
    ASSERT_TRUE(Shown(w.btnChangeView));
    for (const int step : {0, 1, 2, 3}) {
        SCOPED_TRACE(step);
        GuideMgr::Instance().SetGuideIndex(step);
        const ViewType before = CameraMgr::Instance().viewType();
        posts.clear();
        w.btnChangeView->Click();
        std::vector<std::string> expected{"ChangeView"};
        if (step == 1) expected.push_back("NextGuide");
        EXPECT_EQ(PostsOf({"ChangeView", "NextGuide"}), expected);
        // The icon follows the camera's new view.
        const ViewType now = CameraMgr::Instance().viewType();
        EXPECT_NE(now, before);
        ASSERT_NE(w.imgChangeView->sprite, nullptr);
        EXPECT_EQ(w.imgChangeView->sprite->resourcePath,
                  now == ViewType::Line ? "Atlas/UI/upgrade_2" : "Atlas/UI/upgrade_1");
    }
}

TEST_F(BattleWindowTest, TheViewIconFollowsTheGlideBackToTheUpgradeView) {
    Own(4);
    SetGold(1e9);
    BattleWindow& w = Open();
    w.btnChangeView->Click();
    ASSERT_EQ(CameraMgr::Instance().viewType(), ViewType::Line);
    ASSERT_EQ(w.imgChangeView->sprite->resourcePath, "Atlas/UI/upgrade_2");
    // The next-purchase glide puts the camera back in the upgrade view: the icon says so.
    Send::SendMsg(SendType::LookAtNewLine);
    EXPECT_EQ(CameraMgr::Instance().viewType(), ViewType::Upgrade);
    ASSERT_NE(w.imgChangeView->sprite, nullptr);
    EXPECT_EQ(w.imgChangeView->sprite->resourcePath, "Atlas/UI/upgrade_1");
}

TEST_F(BattleWindowTest, TheTutorialHintsFollowTheSteps) {
    Own(2);  // the press hint sits on the view button, shown from the second airport
    BattleWindow& w = Open();
    struct Step {
        int guide;
        bool click, scale;
    };
    // A step outside 1-4 leaves both as they were.
    const Step steps[] = {{1, true, false}, {7, true, false}, {2, false, false}, {3, false, true}, {4, false, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.guide);
        GuideMgr::Instance().SetGuideIndex(s.guide);
        Send::SendMsg(SendType::SetGuide);
        EXPECT_EQ(Shown(w.guideClick), s.click);
        EXPECT_EQ(Shown(w.guideScale), s.scale);
    }
}

TEST_F(BattleWindowTest, TheCEOStripGrowsWithTheHiredAndReusesItsEntries) {
    std::vector<std::unique_ptr<RefCEO>> rows;
    auto& list = CEOMgr::Instance().infoList;
    for (int i = 1; i <= 5; ++i) {
        auto row = std::make_unique<RefCEO>();
        row->Index = i;
        row->Icon = "ceo_" + std::to_string(i);
        list.push_back(std::make_unique<CEOInfo>(row.get()));
        rows.push_back(std::move(row));
    }
    BattleWindow& w = Open();
    CEOPanelProxy& strip = *w.ceoPanelProxy;
    strip.gridLayout->cellSize.y = 100.0f;
    strip.gridLayout->spacing.y = 10.0f;
    // Hired: the first, third and fourth.
    for (int i : {0, 2, 3}) list[i]->SetLv(1);
    Send::SendMsg(SendType::CEOUpgrade);
    EXPECT_FLOAT_EQ(strip.rectTr->size().y, 440.0f);
    ASSERT_EQ(strip.viewList.size(), 3u);
    const std::vector<int> hired{0, 2, 3};
    for (size_t k = 0; k < hired.size(); ++k) {
        EXPECT_EQ(strip.viewList[k]->info, list[hired[k]].get());
        EXPECT_TRUE(Lit(strip.viewList[k]->ItemGO));
        ASSERT_NE(strip.viewList[k]->imgIcon->sprite, nullptr);
        EXPECT_EQ(strip.viewList[k]->imgIcon->sprite->resourcePath, "Atlas/UI/" + list[hired[k]]->refCEO->Icon);
    }
    EXPECT_FALSE(Lit(strip.templateGO));

    // A level-up changes nobody's place: same entries, same height.
    const engine::GameObject* firstEntry = strip.viewList[0]->ItemGO;
    strip.gridLayout->cellSize.y = 50.0f;
    list[0]->SetLv(2);
    Send::SendMsg(SendType::CEOUpgrade);
    EXPECT_FLOAT_EQ(strip.rectTr->size().y, 440.0f);
    EXPECT_EQ(strip.viewList.size(), 3u);
    EXPECT_EQ(strip.viewList[0]->ItemGO, firstEntry);

    // Fewer hired: the extra entry is hidden, not destroyed, and the strip shrinks.
    strip.gridLayout->cellSize.y = 100.0f;
    list[3]->SetLv(0);
    Send::SendMsg(SendType::CEOUpgrade);
    EXPECT_EQ(strip.viewList.size(), 3u);
    EXPECT_FALSE(Lit(strip.viewList[2]->ItemGO));
    EXPECT_FLOAT_EQ(strip.rectTr->size().y, 330.0f);

    // Closed, the strip no longer follows the CEOs.
    WindowMgr::Instance().CloseWindow("BattleWindow");
    Frames(30);
    list[1]->SetLv(1);
    Send::SendMsg(SendType::CEOUpgrade);
    EXPECT_EQ(strip.ceoCount, 2);
}

TEST_F(BattleWindowTest, TheProfitBadgeShowsOnlyAboveOneTimes) {
    for (const float mul : {0.0f, 1.0f, 1.5f}) {
        SCOPED_TRACE(mul);
        BoostMgr::Instance().TotalMul = mul;
        BattleWindow& w = Open();
        EXPECT_EQ(Shown(w.profit), mul > 1.0f);
        // Whatever a message says, the badge follows the multiplier.
        for (const bool say : {true, false}) {
            Send::Post(SendType::EnableProfitUI, say);
            EXPECT_EQ(Shown(w.profit), mul > 1.0f);
        }
        WindowMgr::Instance().CloseWindow("BattleWindow");
        Frames(30);
    }
}

TEST_F(BattleWindowTest, TheProfitBadgeStaysWhileABoostStillRunsAfterAnotherEnds) {
    engine::WallClock::Simulate(1'800'000'000.0);
    tablerows::AddBoost(1, BoostType::Boost_x2, 2.0f, 1800);
    tablerows::AddBoost(2, BoostType::Boost_x4, 4.0f, 1200);
    BoostMgr& boosts = BoostMgr::Instance();
    boosts.Init();
    BattleWindow& w = Open();
    EXPECT_FALSE(Shown(w.profit));
    // Bought as the shop buys them: x2 and x4 run together.
    for (const int index : {1, 2}) {
        boosts.AddBoost(index, true, true);
        Send::Post(SendType::EnableProfitUI, true);
    }
    ASSERT_FLOAT_EQ(boosts.GetTotalMul(), 6.0f);
    EXPECT_TRUE(Shown(w.profit));
    // Past the x4's end the x2 still runs: the badge stays.
    auto tick = [&boosts](double seconds) {
        engine::WallClock::Advance(seconds);
        for (int i = 0; i < 3; ++i) {
            engine::Time::Advance(0.5f);
            boosts.Update();
        }
    };
    tick(1300.0);
    ASSERT_FLOAT_EQ(boosts.GetTotalMul(), 2.0f);
    EXPECT_TRUE(Shown(w.profit));
    // Past the x2's end too: nothing runs and the badge goes.
    tick(600.0);
    ASSERT_FLOAT_EQ(boosts.GetTotalMul(), 1.0f);
    EXPECT_FALSE(Shown(w.profit));
}

TEST_F(BattleWindowTest, TheMissionBadgeCountsTheReadyMissions) {
    auto& slots = MissionMgr::Instance().CurMissionList;
    for (int i = 0; i < MissionMgr::maxSelectMission; ++i) {
        slots.push_back(std::make_unique<MissionInfo>(i));
        slots.back()->SetTargetValue(10);
    }
    BattleWindow& w = Open();
    for (const int ready : {0, 2, 1, 3, 0}) {
        SCOPED_TRACE(ready);
        for (int i = 0; i < MissionMgr::maxSelectMission; ++i) slots[i]->SetCurValue(i < ready ? 10 : 9);
        MissionMgr::Instance().RefreshMissionTip();
        EXPECT_EQ(Lit(w.missionTipTR->gameObject()), ready > 0);
        if (ready > 0) {
            EXPECT_EQ(w.txtMissionTip->text, std::to_string(ready));
        }
    }
}

TEST_F(BattleWindowTest, SideButtonsWaitForIncomeAndTheViewSwitchForASecondAirport) {
    BattleWindow& w = Open();
    struct Expect {
        bool side, view;
    };
    const auto check = [&](Expect e) {
        for (const engine::Button* b : {w.btnShop, w.btnMission, w.btnSpin}) EXPECT_EQ(Shown(b), e.side);
        EXPECT_EQ(Shown(w.ceoPanelProxy->ItemGO), e.side);
        EXPECT_EQ(Shown(w.btnChangeView), e.view);
    };
    ASSERT_EQ(World().SecondIncome(), 0.0);
    check({false, false});
    // A second airport without a route: the view switch, still no income.
    Own(2);
    Send::SendMsg(SendType::RefreshButton);
    check({false, true});
    Earn();
    check({true, true});
}

TEST_F(BattleWindowTest, BoostCountDownsShowWhileTheyRun) {
    BattleWindow& w = Open();
    EXPECT_FALSE(Shown(w.boost));
    EXPECT_FALSE(Shown(w.doubleGain));
    struct Case {
        SendType open, tick;
        engine::GameObject* go;
        engine::Text* text;
    };
    for (const Case c : {Case{SendType::SpeedBoostOpen, SendType::RefreshBoostUI, w.boost, w.txtBoost},
                         Case{SendType::ExpBoostOpen, SendType::RefreshBoostExpUI, w.doubleGain, w.txtDoubleGain}}) {
        Send::Post(c.open, true);
        EXPECT_TRUE(Shown(c.go));
        Send::Post(c.tick, 125.0f);
        EXPECT_EQ(c.text->text, ToolMgr::Instance().GetTimeDesc(125.0f, true));
        Send::Post(c.open, false);
        EXPECT_FALSE(Shown(c.go));
    }
}

// Over the map, the screen keeps its controls to the edges: the middle band,
// where the airports are, is the map's own.
TEST_F(BattleWindowTest, OverTheMapTheMiddleStaysFree) {
    Earn();
    Own(4);
    std::vector<std::unique_ptr<RefCEO>> rows;
    for (int i = 1; i <= 3; ++i) {
        rows.push_back(std::make_unique<RefCEO>());
        rows.back()->Icon = "ceo_" + std::to_string(i);
        CEOMgr::Instance().infoList.push_back(std::make_unique<CEOInfo>(rows.back().get()));
        CEOMgr::Instance().infoList.back()->SetLv(1);
    }
    BattleWindow& w = Open();
    // Everything the screen can show at once.
    Send::Post(SendType::SpeedBoostOpen, true);
    Send::Post(SendType::RefreshBoostUI, 184.0f);
    Send::Post(SendType::ExpBoostOpen, true);
    Send::Post(SendType::RefreshBoostExpUI, 59.0f);
    Send::Post(SendType::EnableProfitUI, true);
    GuideMgr::Instance().SetGuideIndex(1);
    Send::SendMsg(SendType::SetGuide);
    SetGold(1e9);
    LookAway();
    RefreshNew();
    ASSERT_TRUE(Shown(w.btnNew));
    cam->transform().SetPosition(CameraMgr::Instance().TargetPos());
    Frames(2);
    engine::UpdateUiLayout();
    ASSERT_EQ(engine::Screen::width, 720);

    // Screen pixels, origin bottom left: below the top bar and its count-downs,
    // above the bottom row, between the side columns.
    const engine::Rect middle{140.0f, 260.0f, 440.0f, 760.0f};
    std::vector<const engine::Image*> drawn;
    CollectImages(*w.gameObject(), drawn);
    EXPECT_GT(drawn.size(), 20u);
    for (const engine::Image* i : drawn) {
        const engine::Rect r = i->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
        EXPECT_FALSE(r.Overlaps(middle)) << i->gameObject()->name();
        EXPECT_GE(r.yMax(), 0.0f);
        EXPECT_LE(r.yMin(), 1280.0f);
    }
    // The next-purchase pill is shown where its rectangle says, off the middle band.
    const engine::Rect pill = w.btnNew->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
    const UiControl shown = uitest::Control(*w.gameObject(), "Root/btnNew");
    EXPECT_TRUE(shown.shown);
    EXPECT_TRUE(uitest::Inside(shown.rect, pill) && uitest::Inside(pill, shown.rect))
        << shown.rect.x << "," << shown.rect.y << " " << shown.rect.width << "x" << shown.rect.height;
    EXPECT_FALSE(shown.rect.Overlaps(middle));
}

}  // namespace
