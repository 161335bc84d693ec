// The three reward pop-ups: what each offers, what each button pays, and
// that nothing is paid without a finished ad, enough diamonds or an offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "../view/PhoneCamera.h"
#include "ScreenshotSupport.h"
#include "UiControlsSupport.h"
#include "ads/AdManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/CEOMgr.h"
#include "progression/OfflineMgr.h"
#include "routes/LineProxy.h"
#include "support/TempDir.h"
#include "core/ToolMgr.h"
#include "ui/FlyRewardProxy.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "ui/FlyRewardWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/OfflineWindow.h"
#include "ui/UpgradeWindow.h"
#include "ui/WindowMgr.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"

namespace {

const std::string kAdNotReady = "Please wait, AD not ready";

struct RewardWindowsTest : WorldFixture {
    std::vector<std::string> adsShown;  // placements of the rewarded ads that went on screen

    void SetUp() override {
        WorldFixture::SetUp();
        ThreeAreas();
        Start();
        engine::AdNetwork::Get().OnEvent([this](engine::AdEventKind kind, const std::string& placement) {
            if (kind == engine::AdEventKind::RewardedShown) adsShown.push_back(placement);
        });
    }
    // Adds a route from airport 1 to 2 earning `income` a second: its two
    // airports gain 880 a round trip, and each way a plane covers 2.5 units
    // a second up to 6 units short of the end, then lands in 1 s.
    static void EarnPerSecond(double income) {
        const double before = World().SecondIncome();
        const auto length = static_cast<float>((880.0 / income / 2.0 - 1.0) * 2.5 + 6.0);
        AddFirstRoute(length);
        ASSERT_DOUBLE_EQ(World().SecondIncome(), before + income);
    }
    static void Ads(engine::AdMode mode) { engine::AdNetwork::Get().SetMode(mode); }
    // The reward callback comes a tenth of a second after the ad.
    static void LetTheAdFinish() { Frames(10); }
    static bool IsOpen(const std::string& name) {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    size_t FlyCoins() const { return Count("ShowFlyCoin enum ? 20"); }
};

// --- level-up window ------------------------------------------------------

TEST_F(RewardWindowsTest, LevelUpShowsTwentySecondsOfIncomeAndPaysPerButton) {
    struct Case {
        const char* press;
        engine::AdMode ads;
        double paid;
        int levels;
        bool stillOpen;
        bool tip;
    };
    const Case cases[] = {
        {"btnCollect", engine::AdMode::Never, 80.0, 1, false, false},
        {"btnAd", engine::AdMode::Always, 400.0, 1, false, false},
        {"btnAd", engine::AdMode::Never, 0.0, 0, true, true},
        {"btnClose", engine::AdMode::Always, 0.0, 0, false, false},
    };
    // Airport 2 owned: the next purchase is airport 3 (20,000), and the
    // advert's five times is well inside its share of it.
    Airport(2).Unlock(true);
    EarnPerSecond(4.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + (c.ads == engine::AdMode::Always ? " ads ready" : " no ads"));
        Ads(c.ads);
        WindowMgr::Instance().CloseWindow<MsgTipWindow>();
        const double gold = Gold();
        const int grade = GradeMgr::Instance().CurGrade();
        posts.clear();
        WindowMgr::Instance().OpenWindow<UpgradeWindow>();
        UpgradeWindow* w = UpgradeWindow::Instance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtCollect->text, "80");
        EXPECT_EQ(w->txtAD->text, "\u25B6  AD  400");
        w->gameObject()->Find(std::string("Root/BG/") + c.press)->GetComponent<engine::Button>()->Click();
        LetTheAdFinish();
        EXPECT_DOUBLE_EQ(Gold() - gold, c.paid);
        EXPECT_EQ(GradeMgr::Instance().CurGrade() - grade, c.levels);
        EXPECT_EQ(IsOpen("UpgradeWindow"), c.stillOpen);
        EXPECT_EQ(MsgTipWindow::ShownText() == kAdNotReady, c.tip);
        EXPECT_EQ(FlyCoins(), c.paid > 0 ? 1u : 0u);
        // Every close lets the top bar look at its level-up button again.
        EXPECT_EQ(Count("EnableUpgradeBtn") > 0, !c.stillOpen);
        EXPECT_EQ(adsShown.empty(), c.ads != engine::AdMode::Always || std::string(c.press) != "btnAd");
        if (!adsShown.empty()) {
            EXPECT_EQ(adsShown.back(), "LevelUp");
        }
        adsShown.clear();
        WindowMgr::Instance().CloseWindow<UpgradeWindow>();
    }
}

TEST_F(RewardWindowsTest, LevelUpAdvertIsHeldToItsShareOfTheNextPurchaseAndNotOfferedWhenItPaysNoMore) {
    // Each case adds to the one before: more income, then airport 2 bought.
    struct Case {
        const char* what;
        double addIncome;
        bool buyAirport2;
        double collect, advert;  // advert 0: the ad button is not shown
    };
    const Case cases[] = {
        // Next purchase airport 2 (1,500): five times 80 is held to 15 %, 225.
        {"held to 15 % of airport 2", 4.0, false, 80.0, 225.0},
        // Collecting pays 400, more than the share: no advert is offered.
        {"not offered when it pays no more", 16.0, false, 400.0, 0.0},
        // Next purchase airport 3 (20,000): five times 400 is inside its share (3,000).
        {"five times", 0.0, true, 400.0, 2000.0},
    };
    Ads(engine::AdMode::Always);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.addIncome > 0) EarnPerSecond(c.addIncome);
        if (c.buyAirport2) Airport(2).Unlock(true);
        WindowMgr::Instance().OpenWindow<UpgradeWindow>();
        UpgradeWindow* w = UpgradeWindow::Instance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtCollect->text, ToolMgr::Instance().ACNum(c.collect, false, 3));
        const double gold = Gold();
        if (c.advert > 0) {
            // The ad button says what the advert pays.
            EXPECT_TRUE(w->btnAD->gameObject()->activeSelf());
            EXPECT_EQ(w->txtAD->text, "\u25B6  AD  " + ToolMgr::Instance().ACNum(c.advert, false, 3));
            w->btnAD->Click();
            LetTheAdFinish();
            EXPECT_DOUBLE_EQ(Gold() - gold, c.advert);
        } else {
            EXPECT_FALSE(w->btnAD->gameObject()->activeSelf());
            w->btnCollect->Click();
            EXPECT_DOUBLE_EQ(Gold() - gold, c.collect);
        }
        EXPECT_FALSE(IsOpen("UpgradeWindow"));
    }
}

TEST_F(RewardWindowsTest, LevelUpPaysTheIncomeOfTheMomentItIsCollected) {
    EarnPerSecond(4.0);
    WindowMgr::Instance().OpenWindow<UpgradeWindow>();
    EarnPerSecond(4.0);  // a second route while the window is up: 8 a second
    const double gold = Gold();
    UpgradeWindow::Instance()->btnCollect->Click();
    EXPECT_DOUBLE_EQ(Gold() - gold, 160.0);
}

// --- offline window -------------------------------------------------------

TEST_F(RewardWindowsTest, OfflineOfferPaysTwiceForAnAdThreeTimesForDiamondsAndNothingOnClose) {
    struct Case {
        const char* press;
        double diamonds;
        double paid;
        double diamondsLeft;
        bool stillOpen;
        const char* tip;
    };
    const Case cases[] = {
        {"btnAD", 0, 1200.0, 0, false, nullptr},
        {"btnDiamond", 120, 1800.0, 70, false, nullptr},
        {"btnDiamond", 50, 1800.0, 0, false, nullptr},
        {"btnDiamond", 49, 0.0, 49, true, "Not enough diamonds"},
        {"btnClose", 100, 0.0, 100, false, nullptr},
    };
    EarnPerSecond(2.0);
    Ads(engine::AdMode::Always);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " with " + std::to_string(c.diamonds) + " diamonds");
        WindowMgr::Instance().CloseWindow<MsgTipWindow>();
        CurrencyMgr::Instance().SetDiamond(c.diamonds);
        const double gold = Gold();
        posts.clear();
        OfflineMgr::OpenOfflineWindow(300);
        OfflineWindow* w = OfflineWindow::Instance();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(IsOpen("OfflineWindow"));
        EXPECT_DOUBLE_EQ(w->reward, 600.0);
        EXPECT_EQ(w->txtCount->text, "600");
        EXPECT_EQ(w->txtCost->text, "50");
        w->gameObject()->Find(std::string("Root/BG/") + c.press)->GetComponent<engine::Button>()->Click();
        LetTheAdFinish();
        EXPECT_DOUBLE_EQ(Gold() - gold, c.paid);
        EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), c.diamondsLeft);
        EXPECT_EQ(IsOpen("OfflineWindow"), c.stillOpen);
        EXPECT_EQ(MsgTipWindow::ShownText(), c.tip ? std::optional<std::string>(c.tip) : std::nullopt);
        EXPECT_EQ(FlyCoins(), c.paid > 0 ? 1u : 0u);
        WindowMgr::Instance().CloseWindow<OfflineWindow>();
    }
    EXPECT_EQ(adsShown, std::vector<std::string>{"Offline"});
}

TEST_F(RewardWindowsTest, OfflineOfferCountsTheCeoBonusAndNeedsAFinishedAd) {
    EarnPerSecond(2.0);
    CEOMgr::Instance().additionDic[CEOSkillType::AwayProfit] = 0.5f;
    OfflineMgr::OpenOfflineWindow(300);
    OfflineWindow* w = OfflineWindow::Instance();
    ASSERT_TRUE(IsOpen("OfflineWindow"));
    EXPECT_EQ(w->txtCount->text, "900");

    // No ad loaded: the tip, nothing paid.
    Ads(engine::AdMode::Never);
    const double gold = Gold();
    w->btnAD->Click();
    EXPECT_EQ(MsgTipWindow::ShownText(), kAdNotReady);
    // An ad closed before its countdown ran out: nothing paid, still open.
    auto& net = engine::AdNetwork::Get();
    Ads(engine::AdMode::Sim);
    net.SetLoadSeconds(0.0f);
    Frames(1);
    w->btnAD->Click();
    ASSERT_TRUE(net.IsShowing());
    Frames(30);
    net.Close();
    LetTheAdFinish();
    EXPECT_DOUBLE_EQ(Gold(), gold);
    EXPECT_TRUE(IsOpen("OfflineWindow"));
}

TEST_F(RewardWindowsTest, NoOfflineIncomeOpensNoWindow) {
    ASSERT_DOUBLE_EQ(World().SecondIncome(), 0.0);
    OfflineMgr::OpenOfflineWindow(300);
    EXPECT_FALSE(IsOpen("OfflineWindow"));
    EarnPerSecond(2.0);
    OfflineMgr::OpenOfflineWindow(0);
    EXPECT_FALSE(IsOpen("OfflineWindow"));
}

// --- flying-bonus window --------------------------------------------------

TEST_F(RewardWindowsTest, FlyingBonusShowsItsOfferAndPaysItAfterTheAd) {
    struct Case {
        FlyRewardType type;
        const char* title;
        const char* desc;  // empty: the cash amount is shown instead
        const char* button;
        const char* ad;
        const char* post;
        const char* picture;  // the badge's sprite
    };
    const Case cases[] = {
        {FlyRewardType::Coin, "Free Cash", "", "btnCollect", "FlyReword_Coin", "ShowFlyCoin enum ? 20", "Atlas/UI/coin_34"},
        {FlyRewardType::Boost, "Double Money", "GET DOUBLE MONEY FOR 5 MIN!", "btnBoost", "FlyReword_Boost",
         "OpenBoost", "Atlas/UI/Bonus_5B"},
        {FlyRewardType::DoubleGain, "Double EXP", "GET DOUBLE EXP FOR 5 MIN!", "btnAutoCollect",
         "FlyReword_DoubleGain", "OpenDoubleGain", "Atlas/UI/Icon_exp_2"},
    };
    Ads(engine::AdMode::Always);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const double gold = Gold();
        posts.clear();
        adsShown.clear();
        FlyRewardWindow* w = FlyRewardWindow::Instance();
        ASSERT_NE(w, nullptr);
        w->OpenWindow(c.type, 3600.0);
        ASSERT_TRUE(IsOpen("FlyRewardWindow"));
        const bool coin = c.type == FlyRewardType::Coin;
        EXPECT_EQ(w->txtTitle->text, c.title);
        EXPECT_EQ(w->txtReward->gameObject()->activeSelf(), coin);
        EXPECT_EQ(w->txtDesc->gameObject()->activeSelf(), !coin);
        EXPECT_EQ(coin ? w->txtReward->text : w->txtDesc->text,
                  coin ? ToolMgr::Instance().ACNum(3600.0, false, 3) : std::string(c.desc));
        for (engine::Button* b : {w->btnCollect, w->btnBoost, w->btnAutoCollect})
            EXPECT_EQ(b->gameObject()->activeSelf(), b->gameObject()->name() == c.button) << b->gameObject()->name();
        // The badge shows its picture, not the stand-in letters.
        ASSERT_NE(w->imgIcon->sprite, nullptr);
        EXPECT_EQ(w->imgIcon->sprite->resourcePath, c.picture);
        EXPECT_FALSE(w->gameObject()->Find("Root/BG/BG/imgIcon/glyph")->activeSelf());

        w->gameObject()->Find(std::string("Root/BG/") + c.button)->GetComponent<engine::Button>()->Click();
        LetTheAdFinish();
        EXPECT_EQ(adsShown, std::vector<std::string>{c.ad});
        EXPECT_EQ(Count(c.post), 1u);
        EXPECT_DOUBLE_EQ(Gold() - gold, coin ? 3600.0 : 0.0);
        EXPECT_FALSE(IsOpen("FlyRewardWindow"));
    }
    // The world started both five-minute boosts.
    EXPECT_TRUE(World().BoostCoin());
    EXPECT_TRUE(World().BoostExp());
}

TEST_F(RewardWindowsTest, FlyingBonusWithoutAnAdPaysNothingAndCloseGivesUpTheOffer) {
    Ads(engine::AdMode::Never);
    FlyRewardWindow* w = FlyRewardWindow::Instance();
    SetGold(100.0);
    w->OpenWindow(FlyRewardType::Coin, 3600.0);
    w->btnCollect->Click();
    LetTheAdFinish();
    EXPECT_EQ(MsgTipWindow::ShownText(), kAdNotReady);
    EXPECT_DOUBLE_EQ(Gold(), 100.0);
    EXPECT_TRUE(IsOpen("FlyRewardWindow"));

    Ads(engine::AdMode::Always);
    const double gold = Gold();
    w->btnClose->Click();
    LetTheAdFinish();
    EXPECT_DOUBLE_EQ(Gold(), gold);
    EXPECT_FALSE(IsOpen("FlyRewardWindow"));
    EXPECT_TRUE(adsShown.empty());
}

TEST_F(RewardWindowsTest, FlyingBonusCardPopsFromNothingOverAThirdOfASecond) {
    FlyRewardWindow* w = FlyRewardWindow::Instance();
    w->OpenWindow(FlyRewardType::Boost);
    EXPECT_FLOAT_EQ(w->bg->localScale().x, 0.0f);
    Frames(9);  // 0.15 s
    EXPECT_GT(w->bg->localScale().x, 0.0f);
    EXPECT_LT(w->bg->localScale().x, 1.0f);
    Frames(12);
    EXPECT_FLOAT_EQ(w->bg->localScale().x, 1.0f);
    // Opened again, it pops again.
    w->btnClose->Click();
    w->OpenWindow(FlyRewardType::Coin, 10.0);
    EXPECT_FLOAT_EQ(w->bg->localScale().x, 0.0f);
}

// The reward arrives a tenth of a second after the ad: tapping the ad button
// again in that moment must not pay a second time.
TEST_F(RewardWindowsTest, ASecondAdTapBeforeTheRewardArrivesPaysOnce) {
    struct Case {
        const char* window;
        std::function<engine::Button*()> openAndGetAdButton;
        double paid;
    };
    EarnPerSecond(2.0);
    const Case cases[] = {
        {"UpgradeWindow",
         [] {
             WindowMgr::Instance().OpenWindow<UpgradeWindow>();
             return UpgradeWindow::Instance()->btnAD;
         },
         200.0},
        {"OfflineWindow",
         [] {
             OfflineMgr::OpenOfflineWindow(300);
             return OfflineWindow::Instance()->btnAD;
         },
         1200.0},
        {"FlyRewardWindow",
         [] {
             FlyRewardWindow::Instance()->OpenWindow(FlyRewardType::Coin, 500.0);
             return FlyRewardWindow::Instance()->btnCollect;
         },
         500.0},
    };
    Ads(engine::AdMode::Always);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const double gold = Gold();
        const int grade = GradeMgr::Instance().CurGrade();
        engine::Button* ad = c.openAndGetAdButton();
        ad->Click();
        Frames(2);
        ad->Click();
        LetTheAdFinish();
        EXPECT_DOUBLE_EQ(Gold() - gold, c.paid);
        EXPECT_EQ(GradeMgr::Instance().CurGrade() - grade, std::string(c.window) == "UpgradeWindow" ? 1 : 0);
        EXPECT_FALSE(IsOpen(c.window));
    }
}

// A tap on the flying bonus and the offline manager's offer both reach the windows.
TEST_F(RewardWindowsTest, TheGameOpensTheWindowsWithTheirOffers) {
    const engine::GameObject* tmpl = engine::Resources::LoadPrefab("ui/Prefab/FlyReward");
    ASSERT_NE(tmpl, nullptr);
    auto fly = std::make_unique<FlyRewardProxy>(engine::Engine::Get().scene().Instantiate(*tmpl));
    fly->curRewardType = FlyRewardType::Coin;
    fly->reward = 1500.0;
    fly->OnRewardClick();
    ASSERT_TRUE(IsOpen("FlyRewardWindow"));
    EXPECT_EQ(FlyRewardWindow::Instance()->curRewardType, FlyRewardType::Coin);
    EXPECT_DOUBLE_EQ(FlyRewardWindow::Instance()->reward, 1500.0);

    EarnPerSecond(2.0);
    engine::WallClock::Simulate(1'800'000'000.0);
    OfflineMgr::Instance().Init();
    OfflineMgr::Instance().OnPause(true);
    engine::WallClock::Simulate(engine::WallClock::NowSeconds() + 120.0);
    OfflineMgr::Instance().OnPause(false);
    ASSERT_TRUE(IsOpen("OfflineWindow"));
    EXPECT_DOUBLE_EQ(OfflineWindow::Instance()->reward, 240.0);
}

// Over the map each card sits in the middle of a dimmed screen, its amount
// in large figures and its buttons inside the card.
TEST_F(RewardWindowsTest, EachCardReadsAtAGlanceOverTheMap) {
    engine::testing::TempDir dir;
    ASSERT_NE(SpawnPhoneCamera(), nullptr);
    WorldViewMgr::Instance().Init();
    CameraMgr::Instance().Init();
    // About 4 a second: with the world view the routes time their flights
    // to the airports of the scene, not to the ends of this path.
    AddFirstRoute(278.5f);
    Frames(2);
    const engine::RgbaImage bare = shottest::Shoot(dir.Path(), "reward_bare.png");

    struct Card {
        std::string name;
        const char* amount;  // the amount's path in the window
        std::function<void()> open;
    };
    const std::vector<Card> windows = {
        {"UpgradeWindow", "Root/BG/BG/txtCount", [] { WindowMgr::Instance().OpenWindow<UpgradeWindow>(); }},
        {"OfflineWindow", "Root/BG/missionsBg/txtCount", [] { OfflineMgr::OpenOfflineWindow(300); }},
        {"FlyRewardWindow", "Root/BG/BG/txtCount",
         [] { FlyRewardWindow::Instance()->OpenWindow(FlyRewardType::Coin, 3600.0); }},
    };
    for (const auto& [name, amountPath, open] : windows) {
        SCOPED_TRACE(name);
        open();
        Frames(30);
        const engine::RgbaImage img = shottest::Shoot(dir.Path(), "reward_" + name + ".png");
        ASSERT_EQ(img.rgba.size(), bare.rgba.size());
        // The amount in large figures across the middle of the card (rows
        // 540 to 660 from the top), the buttons inside the card.
        const engine::GameObject& go = *WindowMgr::Instance().GetWindow(name)->gameObject();
        const engine::Rect cardRect = uitest::Control(go, "Root/BG").rect;
        const UiControl amount = uitest::Control(go, amountPath);
        EXPECT_TRUE(amount.shown);
        EXPECT_NE(amount.text, "0");
        EXPECT_GE(amount.rect.height, 40.0f);
        EXPECT_TRUE(amount.rect.Overlaps({200.0f, 1280.0f - 660.0f, 400.0f, 120.0f}))
            << amount.rect.x << "," << amount.rect.y << " " << amount.rect.width << "x" << amount.rect.height;
        EXPECT_TRUE(uitest::Inside(amount.rect, cardRect));
        for (const UiControl& c : uitest::Controls(go))
            if (c.isButton && c.shown && c.path.starts_with("Root/BG/") && c.path != "Root/BG/btnClose") {
                EXPECT_TRUE(uitest::Inside(c.rect, cardRect)) << c.path << " leaves the card";
            }
        // The card is a solid dark blue panel; the margins beside it show the map, dimmed.
        const shottest::Rgb card = shottest::At(img, 80, 640);
        EXPECT_TRUE(card.r < 40 && card.g < 80 && card.b > 70 && card.b < 120) << card.r << "," << card.g << "," << card.b;
        const auto lum = [](shottest::Rgb c) { return c.r + c.g + c.b; };
        EXPECT_LT(lum(shottest::At(img, 20, 640)), lum(shottest::At(bare, 20, 640)));
        WindowMgr::Instance().CloseWindow(name);
        Frames(2);
    }
}

}  // namespace
