// The airport card and the prestige offer: what they show for an airport's
// level, stage and the cash at hand, what their buttons do, and how the card
// pops in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "../world/WorldFixture.h"
#include "../view/PhoneCamera.h"
#include "ScreenshotSupport.h"
#include "UiControlsSupport.h"
#include "ads/AdManager.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"
#include "ui/MsgTipWindow.h"
#include "ui/ResetFloorWindow.h"
#include "ui/UpgradeAirportWindow.h"
#include "ui/WindowMgr.h"
#include "view/AirportUI.h"
#include "view/AirportView.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"

namespace {

using engine::Color;
using W = UpgradeAirportWindow;

// Drives the upgrade card and the prestige offer the way a player does: a window is opened by
// name, receives its airport in a message, and has its buttons clicked. The tests then compare the
// window's texts, colours and sprites with the AirportInfo behind it. Windows are reached through
// their static Instance, and one window object serves several openings. Animations and ad rewards
// move only while Frames runs, so checks made right after a click see the state before any of them
// has advanced.
struct AirportWindowsTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        // The picture test below relies on this size: it turns rows into heights by subtracting
        // from 1280.
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        ThreeAreas();
        Start();
    }
    // As the airport panel does it: open by name, then hand over the airport.
    static W& OpenCard(AirportInfo& a) {
        // Opening has to come first, because a closed card ignores SetUpgrade and would keep the
        // airport it had before.
        WindowMgr::Instance().OpenWindow("UpgradeAirportWindow");
        Send::Post(SendType::SetUpgrade, &a);
        return *W::Instance();
    }
    static ResetFloorWindow& OpenOffer(AirportInfo& a) {
        WindowMgr::Instance().OpenWindow("ResetFloorWindow");
        Send::Post(SendType::SetReset, &a);
        return *ResetFloorWindow::Instance();
    }
    // Accepts null, which counts as not shown. A hidden parent also makes an object not shown,
    // even if its own switch is on.
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const engine::Component* c) { return c && Shown(c->gameObject()); }
    static Color Hex(std::string_view hex) { return ToolMgr::Instance().HexToColor(hex); }
    // The money is set before the message goes out, so whoever handles GoldChange reads the new
    // amount.
    static void Cash(double v) {
        SetGold(v);
        Send::SendMsg(SendType::GoldChange);
    }
    static std::string SpriteOf(const engine::Image* img) { return img && img->sprite ? img->sprite->resourcePath : ""; }
    // Counts the lit stars and also checks their order. With lit, dark, lit, the third star is at
    // index 2 while only one was counted, so the comparison fails. Each child of starRoot must
    // carry an Image, since it is used without a null check.
    static int LitStars(const W& w) {
        int lit = 0;
        for (int i = 0; i < w.starRoot->childCount(); ++i) {
            const Color c = w.starRoot->GetChild(i)->gameObject()->GetComponent<engine::Image>()->color;
            EXPECT_TRUE(c == Hex(W::LIGHT_STAR_COLOR) || c == Hex(W::DARK_STAR_COLOR));
            // Lit stars come first.
            if (c == Hex(W::LIGHT_STAR_COLOR)) {
                EXPECT_EQ(lit, i);
                ++lit;
            }
        }
        return lit;
    }
    static engine::AdNetwork& Net() { return engine::AdNetwork::Get(); }
    // Puts an airport at a level and stage without paying for it. Tests with an open card post
    // SetUpgrade afterwards to have it redrawn.
    static void Place(AirportInfo& a, int level, int stage) {
        a.SetPrestigeLv(stage);
        a.SetLevel(level);
    }
};

TEST_F(AirportWindowsTest, TheCardFollowsTheAirportsLevelAndStage) {
    AirportInfo& third = Airport(3);
    ASSERT_EQ(third.grindRate, 3);
    ASSERT_EQ(third.maxLevel, 25);
    struct Case {
        int level, stage;
        bool reset, max;
        const char* badge;  // "" when hidden
    };
    // Level 25 is the top for this airport and 3 its last stage. At the top level the reset button
    // shows for stages 0 and 2, and at stage 3 the max sign takes its place. Stage 0 has no badge;
    // the others use the picture with their own number.
    const Case cases[] = {
        {1, 0, false, false, ""},
        {24, 2, false, false, "Atlas/UI/ranking2"},
        {25, 0, true, false, ""},
        {25, 2, true, false, "Atlas/UI/ranking2"},
        {25, 3, false, true, "Atlas/UI/ranking3"},
    };
    W& w = OpenCard(third);
    // Without stars the comparisons below would be 0 against 0 and would pass while checking
    // nothing.
    ASSERT_GT(w.starRoot->childCount(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("level {} stage {}", c.level, c.stage));
        Place(third, c.level, c.stage);
        Send::Post(SendType::SetUpgrade, &third);
        EXPECT_EQ(w.txtLevel->text, "Lv." + std::to_string(c.level));
        EXPECT_EQ(Shown(w.btnReset), c.reset);
        EXPECT_EQ(Shown(w.max), c.max);
        EXPECT_TRUE(Shown(w.btnUpgrade));
        EXPECT_EQ(Shown(w.imgPrestige), *c.badge != '\0');
        if (*c.badge) {
            EXPECT_EQ(SpriteOf(w.imgPrestige), c.badge);
        }
        EXPECT_EQ(w.imgStarFill->fillAmount, third.GetStepProgress());
        // The model may report more steps than the card has stars, so the expected number is
        // capped at the stars present.
        EXPECT_EQ(LitStars(w), std::min(third.GetShowStep(), w.starRoot->childCount()));
        EXPECT_EQ(w.txtCost->text, ToolMgr::Instance().ACNum(third.GetUpgradeCost(), false, 3));
    }
    // Every step of the model has its star: all of them lit at the top level.
    Place(third, 25, 0);
    Send::Post(SendType::SetUpgrade, &third);
    EXPECT_EQ(LitStars(w), w.starRoot->childCount());
    Place(third, 1, 0);
    Send::Post(SendType::SetUpgrade, &third);
    EXPECT_EQ(LitStars(w), 1);
}

TEST_F(AirportWindowsTest, MultipliersReadWithOneDecimal) {
    AirportInfo& first = Airport(1);
    W& w = OpenCard(first);
    // At level 1 the experience multiplier is exactly 1 at any profit.
    first.CurPrestigeProfit = 17.0;
    // Assigning the field tells the card nothing; posting the airport again makes it read the new
    // profit.
    Send::Post(SendType::SetUpgrade, &first);
    EXPECT_EQ(w.txtIncomePlus->text, "X17.0");
    EXPECT_EQ(w.txtExpPlus->text, "X1.0");
    // Level 6: 1 + 5 x 0.05 = 1.25 exactly, a half that rounds up.
    Place(first, 6, 0);
    Send::Post(SendType::SetUpgrade, &first);
    // The 17.0 set by hand does not outlast the change of level either: the income multiplier now
    // reads 4.5.
    EXPECT_EQ(w.txtExpPlus->text, "X1.3");
    EXPECT_EQ(w.txtIncomePlus->text, "X4.5");
}

TEST_F(AirportWindowsTest, DecimalTextRoundsHalvesAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // 1.25 and 2.5 are exact in binary, so they are true halves; printf would round them to even
    // and give 1.2 and 2. 9.96 and 99.5 carry into a new digit, and -0.04 must lose its minus sign
    // when it rounds to zero.
    const Case cases[] = {
        {17.0, 1, "17.0"}, {1.25, 1, "1.3"}, {1.24, 1, "1.2"}, {9.96, 1, "10.0"}, {0.04, 1, "0.0"},
        {-1.25, 1, "-1.3"}, {-0.04, 1, "0.0"}, {2.5, 0, "3"},  {300.0, 0, "300"}, {99.5, 0, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(W::DecimalText(c.v, c.decimals), c.text) << c.v;
}

TEST_F(AirportWindowsTest, TheUpgradeButtonShowsWhetherTheCashCoversThePrice) {
    AirportInfo& first = Airport(1);
    W& w = OpenCard(first);
    const double cost = first.GetUpgradeCost();
    // Tells whether the button looks enabled and requires image and shadow to agree, so a button
    // with only one of them recoloured fails here.
    auto looksEnabled = [&] {
        const bool on = w.imgUpgrade->color == Hex(W::ENABLE_IMG_COLOR);
        EXPECT_EQ(w.shaUpgrade->effectColor == Hex(W::ENABLE_SHA_COLOR), on);
        if (!on) {
            EXPECT_EQ(w.imgUpgrade->color, Hex(W::DISABLE_IMG_COLOR));
            EXPECT_EQ(w.shaUpgrade->effectColor, Hex(W::DISABLE_SHA_COLOR));
        }
        return on;
    };
    // One below the price and then exactly the price: having just enough must count as enough.
    Cash(cost - 1);
    EXPECT_FALSE(looksEnabled());
    // The click is still delivered while the button looks disabled. Level and cash stay as they
    // were, and the effect's alpha of 0 shows that no upgrade was announced.
    w.btnUpgrade->Click();  // the airport refuses
    EXPECT_EQ(first.Level(), 1);
    EXPECT_EQ(Gold(), cost - 1);
    EXPECT_EQ(w.upgradeFX->alpha(), 0.0f);

    Cash(cost);
    EXPECT_TRUE(looksEnabled());
    w.btnUpgrade->Click();
    EXPECT_EQ(first.Level(), 2);
    EXPECT_EQ(Gold(), 0.0);
    // The upgrade message refreshes the card and plays the effect.
    EXPECT_EQ(w.txtLevel->text, "Lv.2");
    EXPECT_EQ(w.txtCost->text, ToolMgr::Instance().ACNum(first.GetUpgradeCost(), false, 3));
    EXPECT_FALSE(looksEnabled());
    // The burst shows at once and has faded away half a second later.
    EXPECT_EQ(w.upgradeFX->alpha(), 1.0f);
    // A frame is 1/60 s, so this looks at 0.25 s, with the burst half faded and already enlarged.
    // The 20 frames after it bring the total to about 0.58 s, past the end of the fade.
    Frames(15);
    EXPECT_GT(w.upgradeFX->alpha(), 0.0f);
    EXPECT_GT(w.upgradeFX->transform().localScale().x, 1.0f);
    Frames(20);
    EXPECT_EQ(w.upgradeFX->alpha(), 0.0f);
}

TEST_F(AirportWindowsTest, AnOpenCardSwitchesAirportsAndAClosedOneListensToNothing) {
    W& w = OpenCard(Airport(1));
    Place(Airport(2), 7, 1);
    Send::Post(SendType::SetUpgrade, &Airport(2));
    EXPECT_EQ(w.info, &Airport(2));
    EXPECT_EQ(w.txtLevel->text, "Lv.7");
    EXPECT_EQ(SpriteOf(w.imgPrestige), "Atlas/UI/ranking1");

    w.btnClose->Click();
    // The flag drops at once, while the object stays active until the closing animation has run;
    // hence the frames before the next check.
    EXPECT_FALSE(w.hasOpen);
    Frames(20);
    EXPECT_FALSE(Shown(w.gameObject()));
    // Both messages would redraw an open card. The closed one keeps airport 2 and its old text.
    Send::Post(SendType::SetUpgrade, &Airport(1));
    Send::SendMsg(SendType::AirportPrestigeUpgrade);
    EXPECT_EQ(w.info, &Airport(2));
    EXPECT_EQ(w.txtLevel->text, "Lv.7");
}

TEST_F(AirportWindowsTest, TheCardPopsInAndOutOnGameTime) {
    W& w = OpenCard(Airport(1));
    ASSERT_TRUE(Shown(w.gameObject()));
    // No frame has run since opening, so the card is active but still at the start of its growth.
    EXPECT_EQ(w.root->localScale().x, 0.0f);
    Frames(6);  // 0.1 s
    EXPECT_GT(w.root->localScale().x, 0.0f);
    EXPECT_LT(w.root->localScale().x, 1.0f);
    // That makes 13 frames, about 0.22 s. The scale must then be exactly 1, not merely close to
    // it.
    Frames(7);
    EXPECT_EQ(w.root->localScale().x, 1.0f);

    // Closing shrinks the card first; the window hides only when it has gone.
    WindowMgr::Instance().CloseWindow<W>();
    Frames(6);
    EXPECT_TRUE(Shown(w.gameObject()));
    EXPECT_LT(w.root->localScale().x, 1.0f);
    Frames(7);
    EXPECT_FALSE(Shown(w.gameObject()));
    EXPECT_EQ(w.root->localScale().x, 0.0f);

    // Opened again halfway through the shrink, it pops back and stays.
    OpenCard(Airport(1));
    Frames(13);
    WindowMgr::Instance().CloseWindow<W>();
    Frames(6);
    OpenCard(Airport(1));
    // Half a second is well past the moment when the interrupted shrink would have ended. If its
    // hiding step were still pending, it would have closed the reopened card by now.
    Frames(30);
    EXPECT_TRUE(w.hasOpen);
    EXPECT_TRUE(Shown(w.gameObject()));
    EXPECT_EQ(w.root->localScale().x, 1.0f);
}

TEST_F(AirportWindowsTest, TheResetButtonHandsTheAirportToThePrestigeOffer) {
    AirportInfo& third = Airport(3);
    Place(third, 25, 1);
    W& w = OpenCard(third);
    ASSERT_TRUE(Shown(w.btnReset));
    // The click both opens the offer and passes the airport on; the test itself posts no SetReset.
    w.btnReset->Click();
    ResetFloorWindow* offer = ResetFloorWindow::Instance();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->hasOpen);
    EXPECT_EQ(offer->airportInfo, &third);
    EXPECT_EQ(offer->txtCurStage->text, "Stage 1 - MAX");
    EXPECT_TRUE(w.hasOpen);  // the card stays underneath
}

TEST_F(AirportWindowsTest, TheOfferShowsThisStageTheNextAndItsProfit) {
    AirportInfo& fifth = Airport(5);
    struct Case {
        int stage;
        const char* profit;
    };
    // The profit is 2 to the power of the stage: +100%, +300%, +700%...
    const Case cases[] = {{0, "Profit + 100%"}, {1, "Profit + 300%"}, {2, "Profit + 700%"}, {4, "Profit + 3100%"}};
    // The stage that counts is the next one. From stage 1 the profit becomes 2 to the power of 2,
    // which is 4 times, or 300% more; from stage 4 it is 32 times, or 3100% more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Place(fifth, 25, c.stage);
        // The offer is not closed between rounds, so this also checks that an open one replaces
        // its figures.
        ResetFloorWindow& r = OpenOffer(fifth);
        const std::string next = std::to_string(c.stage + 1);
        EXPECT_EQ(r.txtCurStage->text, "Stage " + std::to_string(c.stage) + " - MAX");
        EXPECT_EQ(r.txtNextStage->text, "Stage " + next);
        EXPECT_EQ(r.txtProfit->text, c.profit);
        EXPECT_EQ(SpriteOf(r.imgIcon), "Atlas/UI/ranking" + next);
    }
}

TEST_F(AirportWindowsTest, WithoutAReadyAdTheOfferOnlyShowsTheTip) {
    Net().SetMode(engine::AdMode::Never);
    AirportInfo& third = Airport(3);
    Place(third, 25, 0);
    ResetFloorWindow& r = OpenOffer(third);
    r.btnReset->Click();
    EXPECT_EQ(MsgTipWindow::ShownText(), "Please wait, AD not ready");
    // A reward arrives about a tenth of a second after an ad, so half a second would reveal one
    // granted by mistake.
    Frames(30);
    EXPECT_TRUE(r.hasOpen);
    EXPECT_EQ(third.PrestigeLv(), 0);
    EXPECT_EQ(third.Level(), 25);
    EXPECT_EQ(Count("AirportPrestigeUpgrade"), 0u);
}

TEST_F(AirportWindowsTest, ASkippedAdChangesNothing) {
    Net().SetMode(engine::AdMode::Sim);
    Frames(40, 0.1f);  // the simulated ad has loaded
    // If no ad were ready, the click would only show the tip, and the checks for an unchanged
    // airport would pass without an ad ever being skipped.
    ASSERT_TRUE(VormelGames::AdManager::Instance()->IsRewardADReady());
    AirportInfo& third = Airport(3);
    Place(third, 25, 0);
    ResetFloorWindow& r = OpenOffer(third);
    r.btnReset->Click();
    ASSERT_TRUE(Net().IsShowing());
    Net().Close();  // before the countdown ends
    Frames(30);
    EXPECT_TRUE(r.hasOpen);
    EXPECT_EQ(third.PrestigeLv(), 0);
    EXPECT_EQ(third.Level(), 25);
}

TEST_F(AirportWindowsTest, AWatchedAdResetsTheAirportAndRefreshesTheOpenCard) {
    Net().SetMode(engine::AdMode::Always);
    AirportInfo& third = Airport(3);
    Place(third, 25, 0);
    W& w = OpenCard(third);
    w.btnReset->Click();
    ResetFloorWindow& r = *ResetFloorWindow::Instance();
    r.btnReset->Click();
    EXPECT_EQ(third.PrestigeLv(), 0);  // the reward comes a tenth of a second later
    // 12 frames are 0.2 s, enough for the delayed reward.
    Frames(12);
    EXPECT_EQ(third.PrestigeLv(), 1);
    EXPECT_EQ(third.Level(), 1);
    EXPECT_EQ(Count("AirportPrestigeUpgrade"), 1u);
    EXPECT_FALSE(r.hasOpen);
    EXPECT_TRUE(w.hasOpen);
    // The test posts no SetUpgrade after the reward, so the card underneath has redrawn itself.
    EXPECT_EQ(w.txtLevel->text, "Lv.1");
    EXPECT_EQ(SpriteOf(w.imgPrestige), "Atlas/UI/ranking1");
    EXPECT_FALSE(Shown(w.btnReset));
    EXPECT_EQ(LitStars(w), 1);
}

// The world with its airport panels behind the windows.
struct AirportWindowsWorldTest : AirportWindowsTest {
    void SetUp() override {
        AirportWindowsTest::SetUp();
        ASSERT_NE(SpawnPhoneCamera(), nullptr);
        WorldViewMgr::Instance().Init();
        CameraMgr::Instance().Init();
    }
    // These pointers are static and would carry over into the next test, so they are cleared
    // before the base class takes the world down.
    void TearDown() override {
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        AirportWindowsTest::TearDown();
    }
    // Both pointers are followed unchecked, so the airport must have a view with a panel.
    static AirportUI& Panel(int airport) { return *WorldViewMgr::Instance().GetAirportView(airport)->airportUI; }
};

TEST_F(AirportWindowsWorldTest, TheAirportPanelsOpenTheWindowsOnTheirAirport) {
    Airport(3).Unlock(true);
    Place(Airport(3), 25, 0);
    Airport(3).Refresh();
    Panel(1).btnInfo->Click();
    W* card = W::Instance();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->hasOpen);
    EXPECT_EQ(card->info, &Airport(1));
    Panel(3).btnInfo->Click();  // already open: only the airport changes
    EXPECT_EQ(card->info, &Airport(3));
    EXPECT_EQ(card->txtLevel->text, "Lv.25");
    // The panel has its own reset button, which leads to the offer without going through the card.
    Panel(3).btnReset->Click();
    ResetFloorWindow* offer = ResetFloorWindow::Instance();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->hasOpen);
    EXPECT_EQ(offer->airportInfo, &Airport(3));
    EXPECT_EQ(offer->txtNextStage->text, "Stage 1");
}

// Both windows over the running world, for a person to look at
// (AIRROUTES_SHOT_DIR keeps the pictures): a centred card, the map dimmed around it.
TEST_F(AirportWindowsWorldTest, TheCardsReadOverTheMap) {
    using namespace shottest;
    engine::testing::TempDir dir;
    Airport(2).Unlock(true);
    Place(Airport(2), 25, 1);
    Airport(2).Refresh();
    Frames(30);
    // Taken with no window open, as the reference for how much the mask darkens the map.
    const engine::RgbaImage before = Shoot(dir.Path(), "airport_card_before.png");
    Place(Airport(1), 7, 0);
    // Exactly the price, so the upgrade button is in its enabled colour for the picture.
    Cash(Airport(1).GetUpgradeCost());
    Panel(1).btnInfo->Click();
    Frames(30);
    const engine::RgbaImage low = Shoot(dir.Path(), "airport_card_low.png");
    // Below the top level the price sits on the upgrade button, in the band
    // of rows 880 to 1000 from the top; the title reads in rows 230 to 300.
    const auto band = [](float x0, float row0, float x1, float row1) {
        // Rows count down from the top but a Rect counts up from the bottom: rows 880 to 1000
        // become y = 280 with a height of 120.
        return engine::Rect{x0, 1280.0f - row1, x1 - x0, row1 - row0};
    };
    const engine::GameObject& window = *W::Instance()->gameObject();
    const UiControl upgrade = uitest::Control(window, "Root/BG/Upgrade_Button");
    const UiControl price = uitest::Control(window, "Root/BG/Upgrade_Button/txtCost");
    EXPECT_TRUE(upgrade.shown);
    EXPECT_TRUE(uitest::Inside(upgrade.rect, band(140, 880, 580, 1000)));
    EXPECT_TRUE(price.shown);
    EXPECT_EQ(price.text, ToolMgr::Instance().ACNum(Airport(1).GetUpgradeCost()));
    EXPECT_TRUE(uitest::Inside(price.rect, upgrade.rect));
    // The card stays open and switches to an airport at level 25, so the two pictures differ by
    // airport and not by window.
    Panel(2).btnInfo->Click();
    Frames(30);
    const engine::RgbaImage card = Shoot(dir.Path(), "airport_card.png");
    const UiControl title = uitest::Control(window, "Root/BG/txtTitle");
    EXPECT_TRUE(title.shown);
    EXPECT_FALSE(title.text.empty());
    EXPECT_TRUE(uitest::Inside(title.rect, band(110, 230, 610, 300)));
    W::Instance()->btnReset->Click();
    Frames(30);
    const engine::RgbaImage offer = Shoot(dir.Path(), "airport_offer.png");
    // Adds up the three channels over the area, leaving out column x1 and row y1. The strip
    // compared below has 720 x 160 pixels, so even all white it stays near 88 million and fits a
    // long.
    auto brightness = [](const engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(img, x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    // The mask dims the strip below the card; the card carries a gold rim.
    EXPECT_LT(brightness(card, 0, 1120, 720, 1280), brightness(before, 0, 1120, 720, 1280) * 0.6);
    // The area holds 588,800 pixels, so this asks only for a visible amount of gold and does not
    // fix the rim's exact shape.
    EXPECT_GT(shottest::Count(card, 40, 180, 680, 1100, Yellowish), 2000);
    // The upgrade button is light blue below the top level only.
    auto cyan = [](Rgb c) { return c.r < 60 && c.g > 190 && c.b > 230; };
    // The button's band is 440 x 120 = 52,800 pixels. Asking for 20,000 leaves room for the price
    // text and the margins, while fewer than 100 on the other card allows for a few stray pixels.
    EXPECT_GT(shottest::Count(low, 140, 880, 580, 1000, cyan), 20000);
    EXPECT_LT(shottest::Count(card, 140, 880, 580, 1000, cyan), 100);
    EXPECT_GT(shottest::Count(offer, 60, 240, 660, 1040, Yellowish), 1500);
}

}  // namespace
