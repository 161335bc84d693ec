// The world-space panels over airports and areas: what they show for each
// state, the affordability colours, and what their buttons do.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../world/WorldFixture.h"
#include "PhoneCamera.h"
#include "core/ToolMgr.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "ui/MsgTipWindow.h"
#include "view/AirportUI.h"
#include "view/AreaUI.h"
#include "view/CameraMgr.h"
#include "view/PanelColors.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"
#include "world/CurrencyMgr.h"

using engine::Color;

namespace {

// These tests read the airport and area panels as a player sees them and press their buttons. A
// test changes the world model or the cash and announces it by a message or a refresh; the panel
// redraws its groups, texts and colours, and a click goes back into the model. Set-up needs its
// order: the camera with the registered view components, then the areas and the started world, and
// last the views with their panels. The helpers reach the panels through WorldViewMgr, so they
// work only after that.
struct PanelTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // camera.
        ASSERT_NE(SpawnPhoneCamera(), nullptr);
        ThreeAreas();
        Start();
        WorldViewMgr::Instance().Init();
    }
    void TearDown() override {
        // These pointers are static and outlive the scene, so they are cleared before the next
        // test can find a point from this one.
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        WorldFixture::TearDown();
    }
    static AirportUI& Panel(int airport) { return *WorldViewMgr::Instance().GetAirportView(airport)->airportUI; }
    static AreaUI& AreaPanel(int area) { return *WorldViewMgr::Instance().areaViewDic().at(area)->GetAreaUI(); }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static Color Hex(std::string_view hex) { return ToolMgr::Instance().HexToColor(hex); }
    // Whether a button wears the "you can" colours (and its shadow agrees).
    static bool LooksEnabled(const engine::Image* img, const engine::Shadow* sha) {
        // Exactly two looks are accepted: the shadow must agree with the image, and an image in
        // neither colour is reported as a failure instead of passing for disabled.
        const bool enabled = img->color == Hex(PanelColors::ENABLE_IMG_COLOR);
        EXPECT_EQ(sha->effectColor == Hex(PanelColors::ENABLE_SHADOW_COLOR), enabled);
        EXPECT_TRUE(enabled || img->color == Hex(PanelColors::DISABLE_IMG_COLOR));
        return enabled;
    }
    // The message goes out with the amount because the panels recolour on GoldChange.
    static void Cash(double v) {
        SetGold(v);
        Send::SendMsg(SendType::GoldChange);
    }
};

TEST_F(PanelTest, AnAirportForSaleIsBoughtOnlyWithItsPrice) {
    AirportUI& p = Panel(2);
    const double cost = Airport(2).GetUnlockCost();
    ASSERT_EQ(cost, 1500.0);
    EXPECT_TRUE(Shown(p.waitUnlockGO));
    EXPECT_FALSE(Shown(p.unlockGO));
    EXPECT_EQ(p.txtUnlockCost->text, ToolMgr::Instance().ACNum(cost, false, 3));

    // One unit short, 1499 of 1500, must refuse the purchase, and the exact price must do; this
    // pins the comparison at its edge.
    Cash(cost - 1);
    EXPECT_FALSE(LooksEnabled(p.imgUnlock, p.shaUnlock));
    p.btnUnlock->Click();
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough money!");
    EXPECT_EQ(Airport(2).State(), UnlockState::WaitToUnlock);

    Cash(cost);
    EXPECT_TRUE(LooksEnabled(p.imgUnlock, p.shaUnlock));
    p.btnUnlock->Click();
    EXPECT_EQ(Airport(2).State(), UnlockState::Unlock);
    // The whole price is taken once, leaving nothing of the exact amount.
    EXPECT_EQ(Gold(), 0.0);
    // The panel follows: the owned group with the level, gain and upgrade price.
    EXPECT_TRUE(Shown(p.unlockGO));
    EXPECT_FALSE(Shown(p.waitUnlockGO));
    EXPECT_EQ(p.txtLevel->text, "Lv.1");
    EXPECT_EQ(p.txtGain->text, ToolMgr::Instance().ACNum(Airport(2).GetGain(), false, 3));
    EXPECT_EQ(p.txtCost->text, ToolMgr::Instance().ACNum(Airport(2).GetUpgradeCost(), false, 3));
}

// Cash that changes during a frame (every landing pays) reaches the panels
// by the frame's end, as the last amount of the frame says.
TEST_F(PanelTest, CashChangedDuringAFrameShowsOnThePanelsByItsEnd) {
    AirportUI& p = Panel(2);
    const double cost = Airport(2).GetUnlockCost();
    Cash(cost - 1);
    ASSERT_FALSE(LooksEnabled(p.imgUnlock, p.shaUnlock));
    std::vector<double> amounts;
    auto& engine = engine::Engine::Get();
    // The system pays in the middle of a frame, the way a landing does, and empties the list so
    // that each amount is paid once.
    const auto id = engine.AddSystem(engine::FramePhase::AfterUpdate, 25, [&amounts] {
        for (const double v : amounts) Cash(v);
        amounts.clear();
    });
    // The last amount decides: 1499 then 1500 is affordable, 1505 then 1499 is not. Each case
    // expects the opposite of the look before it, so a panel that failed to redraw cannot pass.
    for (const auto& [during, affordable] : std::vector<std::pair<std::vector<double>, bool>>{
             {{cost - 1, cost}, true}, {{cost + 5, cost - 1}, false}, {{cost - 2, cost - 1, cost}, true}}) {
        amounts = during;
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(LooksEnabled(p.imgUnlock, p.shaUnlock), affordable) << during.back();
    }
    // The system holds a reference to the local list, so it must be gone before the test returns.
    engine.RemoveSystem(id);
}

TEST_F(PanelTest, TheTopLevelOffersTheResetUntilTheLastStageThenShowsMax) {
    AirportInfo& third = Airport(3);
    third.Unlock(true);
    // The steps below rest on this rate: with three stages the reset is still offered at stage 2
    // and gives way to the max sign at stage 3.
    ASSERT_EQ(third.grindRate, 3);
    third.SetLevel(25);
    third.Refresh();
    AirportUI& p = Panel(3);
    EXPECT_TRUE(Shown(p.btnReset->gameObject()));
    EXPECT_FALSE(Shown(p.max));
    // No stage has been reached yet, so there is no badge to show.
    EXPECT_FALSE(Shown(p.imgPrestige->gameObject()));

    third.SetPrestigeLv(2);
    third.Refresh();
    EXPECT_TRUE(Shown(p.btnReset->gameObject()));
    ASSERT_TRUE(Shown(p.imgPrestige->gameObject()));
    ASSERT_NE(p.imgPrestige->sprite, nullptr);
    EXPECT_EQ(p.imgPrestige->sprite->resourcePath, "Atlas/UI/ranking2");

    third.SetPrestigeLv(3);
    third.Refresh();
    EXPECT_FALSE(Shown(p.btnReset->gameObject()));
    EXPECT_TRUE(Shown(p.max));
    // Below the top level neither shows.
    third.SetLevel(24);
    third.Refresh();
    EXPECT_FALSE(Shown(p.btnReset->gameObject()));
    EXPECT_FALSE(Shown(p.max));
}

TEST_F(PanelTest, AtTheTopLevelTheUpgradeButtonSaysSoAndBuysNothing) {
    AirportUI& p = Panel(1);
    // The tutorial must be past its first step, or the upgrade click below would be refused for
    // that reason.
    GuideMgr::Instance().SetGuideIndex(4);
    Airport(1).SetLevel(24);
    Airport(1).Refresh();
    Cash(1e9);
    // This click is the last one that buys, taking level 24 to 25.
    p.btnUpgrade->Click();
    ASSERT_EQ(Airport(1).Level(), 25);
    EXPECT_EQ(p.txtCost->text, AirportUI::TOP_LEVEL_TEXT);
    EXPECT_FALSE(LooksEnabled(p.imgUpgrade, p.shaUpgrade));
    // The cash is noted after the last purchase, so any further charge by the three taps would
    // show.
    const double cash = CurrencyMgr::Instance().Gold();
    for (int tap = 0; tap < 3; ++tap) p.btnUpgrade->Click();
    EXPECT_EQ(Airport(1).Level(), 25);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), cash);
    // The prestige reset is the way on, and the price comes back with level 1.
    Airport(1).PrestigeUpgrade();
    // The enabled colours return with the price, since plenty of the 1e9 is left for a level 1
    // upgrade.
    EXPECT_EQ(p.txtCost->text, ToolMgr::Instance().ACNum(Airport(1).GetUpgradeCost(), false, 3));
    EXPECT_TRUE(LooksEnabled(p.imgUpgrade, p.shaUpgrade));
}

TEST_F(PanelTest, UpgradeWaitsForTheTutorialsFirstStep) {
    AirportUI& p = Panel(1);
    Cash(1e9);
    EXPECT_TRUE(LooksEnabled(p.imgUpgrade, p.shaUpgrade));
    GuideMgr::Instance().SetGuideIndex(0);
    // Cash is plentiful, so only the guide index can stop this click; the same click goes through
    // at index 1.
    p.btnUpgrade->Click();
    EXPECT_EQ(Airport(1).Level(), 1);
    GuideMgr::Instance().SetGuideIndex(1);
    p.btnUpgrade->Click();
    EXPECT_EQ(Airport(1).Level(), 2);
    EXPECT_EQ(p.txtLevel->text, "Lv.2");
    Cash(0);
    EXPECT_FALSE(LooksEnabled(p.imgUpgrade, p.shaUpgrade));
    p.btnUpgrade->Click();  // the airport refuses without cash
    EXPECT_EQ(Airport(1).Level(), 2);
}

TEST_F(PanelTest, AnOwnedAreaShowsItsIncomeNameAndCompletion) {
    for (int n = 1; n <= 5; ++n) Airport(n).Unlock(true);
    // The area's panel redraws on this event, so it is raised after the last of the five unlocks.
    Area(1).refreshWorldUI.Invoke();
    AreaUI& p = AreaPanel(1);
    EXPECT_TRUE(Shown(p.incomeGO));
    EXPECT_FALSE(Shown(p.lockGO));
    // The share is 10 / 130 = 0.0769, cut to two decimals as a percentage; the bar's fill below
    // takes the fraction itself.
    EXPECT_EQ(p.txtPercent->text, "7.69%");
    EXPECT_NEAR(p.imgPercnet->fillAmount, 10.0f / 130.0f, 1e-6f);
    EXPECT_EQ(p.txtWorld->text, "Area 1");
    EXPECT_EQ(p.txtIncome->text, ToolMgr::Instance().ACNum(Area(1).GetIncome(), false, 3) + "/S");
}

TEST_F(PanelTest, AnAreaForSaleNeedsTheLevelBeforeTheCash) {
    AreaUI& p = AreaPanel(2);
    ASSERT_EQ(Area(2).State(), UnlockState::WaitToUnlock);
    EXPECT_TRUE(Shown(p.lockGO));
    EXPECT_FALSE(Shown(p.incomeGO));
    const std::string levelText = p.txtLevel->text;
    // Holding exactly the price leaves the level as the one thing that blocks the sale.
    Cash(Area(2).GetUnlockCost());
    EXPECT_EQ(p.txtCost->text, ToolMgr::Instance().ACNum(Area(2).GetUnlockCost(), false, 3));
    EXPECT_FALSE(LooksEnabled(p.imgUnlock, p.shaUnlock));  // level 1 of the 5 it needs
    p.btnUnlock->Click();
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough level!");
    EXPECT_EQ(Area(2).State(), UnlockState::WaitToUnlock);

    // The panel learns of the new level from the message, just as it learns of cash from
    // GoldChange.
    GradeMgr::Instance().SetCurGrade(5);
    Send::SendMsg(SendType::GradeChange);
    EXPECT_TRUE(LooksEnabled(p.imgUnlock, p.shaUnlock));
    // The purchase succeeds with no new cash, so the refused click before it took nothing.
    p.btnUnlock->Click();
    EXPECT_EQ(Area(2).State(), UnlockState::Unlock);
    EXPECT_TRUE(Shown(p.incomeGO));
    EXPECT_EQ(p.txtLevel->text, levelText);  // the scene's text, never rewritten
}

}  // namespace
