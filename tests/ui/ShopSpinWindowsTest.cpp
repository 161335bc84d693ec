// The shop page, the lucky wheel, the rate-us question and the sign-in
// calendar as screens: what their cards, slots and days show, what their
// buttons do, and how each looks with real data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "../progression/TableRows.h"
#include "ScreenshotSupport.h"
#include "UiControlsSupport.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/RatingBridge.h"
#include "platform/backend/sdl/TextMeasure.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/BoostMgr.h"
#include "progression/RateMgr.h"
#include "progression/ShopActions.h"
#include "progression/ShopMgr.h"
#include "progression/SignMgr.h"
#include "progression/SpinMgr.h"
#include "refdata/RefBoost.h"
#include "refdata/RefShop.h"
#include "refdata/RefSign.h"
#include "refdata/RefSpin.h"
#include "refdata/RefUnits.h"
#include "routes/LineProxy.h"
#include "support/TempDir.h"
#include "ui/MsgTipWindow.h"
#include "ui/RateWindow.h"
#include "ui/ShopWindow.h"
#include "ui/SignWindow.h"
#include "ui/SpinWindow.h"
#include "ui/WindowMgr.h"

namespace {

// Noon UTC, so that whole-day steps stay on distinct local dates in any time zone.
constexpr double T0 = 1'766'491'200.0;

using tablerows::ShopRow;
using tablerows::SpinRow;

// Two time warps and three boosts (the last names no boost).
const std::vector<ShopRow> kShop = {
    {1, UnLockType::Diamond, ItemType::TimeWarp, 50, 3600, "Time warp 1 h"},
    {2, UnLockType::Gold, ItemType::TimeWarp, 1000, 600, "Time warp 10 min"},
    {3, UnLockType::Diamond, ItemType::Boost, 10, 1, "x2 profit"},
    {4, UnLockType::Gold, ItemType::Boost, 1000, 2, "x1.5 profit"},
    {5, UnLockType::Diamond, ItemType::Boost, 5, 99, "Lost boost"},
};

struct FlyCoin {
    CurrencyType type;
    engine::Vector3 from;
    int count;
};

struct ShopSpinWindowsTest : WorldFixture {
    std::vector<FlyCoin> flyCoins;

    void SetUp() override {
        WorldFixture::SetUp();
        engine::WallClock::Simulate(T0);
        Send::RegisterMsg(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &ShopSpinWindowsTest::OnFlyCoin, 1));
    }
    void TearDown() override {
        Send::UnregisterMsg(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &ShopSpinWindowsTest::OnFlyCoin, 1));
        WorldFixture::TearDown();
    }
    void OnFlyCoin(MsgArgs a) {
        flyCoins.push_back({a[0].As<CurrencyType>(), a[1].As<engine::Vector3>(), a[2].As<int32_t>()});
    }

    // The test's tables, then the managers in their start-up order.
    static void StartGame(const std::vector<ShopRow>& shop, const std::vector<SpinRow>& spin) {
        ThreeAreas();
        AddBoost(1, BoostType::Boost_x2, 2.0f);
        AddBoost(2, BoostType::Boost_x4, 1.5f);
        tablerows::AddShop(shop);
        SetSpinRows(spin);
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        BoostMgr::Instance().Init();
        RateMgr::Instance().Init();
        SpinMgr::Instance().Init();
        ShopMgr::Instance().Init();
        GuideMgr::Instance().Init();
        WorldMgr::Instance().Init();
    }
    static void AddBoost(int index, BoostType type, float multiple) { tablerows::AddBoost(index, type, multiple, 600); }
    // Replaces the wheel's rows (the spin window lays them out when it opens).
    static void SetSpinRows(const std::vector<SpinRow>& rows) {
        tablerows::SetSpin(rows);
        SpinMgr::Instance().Init();
    }
    // Six rows, indices 1-6; only `drawn` can be drawn.
    static std::vector<SpinRow> SixRows(int drawn) {
        std::vector<SpinRow> rows;
        for (int i = 1; i <= 6; ++i) rows.push_back({i, RewardType::Coin, 100 * i, i == drawn ? 1 : 0});
        return rows;
    }
    // Adds a route from airport 1 to 2 earning `income` a second (880 a
    // round trip; each way 2.5 units a second up to 6 units short of the
    // end, then a 1 s landing: no plane lands within these tests). Exact for
    // the incomes used here.
    // The route's airports and the two after them are owned: the next
    // purchase (airport 5, 6M) leaves the wheel's cash slots, an advert's
    // gifts held to their share of it, whole.
    static void EarnPerSecond(double income) {
        for (int n = 2; n <= 4; ++n)
            if (Airport(n).State() != UnlockState::Unlock) Airport(n).Unlock(true);
        const double before = World().SecondIncome();
        const auto length = static_cast<float>((880.0 / income / 2.0 - 1.0) * 2.5 + 6.0);
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, length}},
                                                &Airport(1), &Airport(2), nullptr);
        Send::Post(SendType::AddLine, 1, line.release());
        ASSERT_NEAR(World().SecondIncome(), before + income, 1e-9);
    }
    static bool IsOpen(const std::string& name) {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    static ShopWindow& Shop() {
        WindowMgr::Instance().OpenWindow<ShopWindow>();
        return *ShopWindow::Instance();
    }
    static SpinWindow& Spin() {
        WindowMgr::Instance().OpenWindow<SpinWindow>();
        return *SpinWindow::Instance();
    }
    static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static double Diamond() { return CurrencyMgr::Instance().Diamond(); }
    static void DropTip() { WindowMgr::Instance().CloseWindow(MsgTipWindow::kTypeName); }
    static float WheelZ(const SpinWindow& w) { return w.spinParent->localEulerAngles().z; }
    static void Ads(engine::AdMode mode) { engine::AdNetwork::Get().SetMode(mode); }
};

}  // namespace

// --- shop -------------------------------------------------------------------

TEST_F(ShopSpinWindowsTest, ShopCardsShowTheirRowsWithTheIncomeOfTheOpening) {
    // Prices read like every other amount: 1000 is "1K".
    for (const auto& [id, part] : {std::pair{0, "K"}, std::pair{1, "M"}, std::pair{2, "B"}}) {
        auto unit = std::make_unique<RefUnits>();
        unit->UnitsID = id;
        unit->Part = part;
        RefUnits::cacheMap.Set(id, std::move(unit));
    }
    StartGame(kShop, {});
    EarnPerSecond(2.5);
    ShopWindow& w = Shop();
    ASSERT_TRUE(w.timeWarpGroup && w.boostGroup);
    ASSERT_EQ(w.timeWarpGroup->viewList.size(), 2u);
    ASSERT_EQ(w.boostGroup->viewList.size(), 3u);
    EXPECT_FALSE(w.timeWarpGroup->itemTemplate->activeSelf());
    EXPECT_FALSE(w.boostGroup->itemTemplate->activeSelf());
    struct Case {
        GroupItemView* card;
        const char* title;
        const char* mul;
        const char* cost;
    };
    const std::string warp1 = ToolMgr::Instance().ACNum(2.5 * 3600), warp2 = ToolMgr::Instance().ACNum(2.5 * 600);
    const Case cases[] = {
        {w.timeWarpGroup->viewList[0].get(), warp1.c_str(), "Time warp 1 h", "50"},
        {w.timeWarpGroup->viewList[1].get(), warp2.c_str(), "Time warp 10 min", "1K"},
        {w.boostGroup->viewList[0].get(), "x2 profit", "x2", "10"},
        {w.boostGroup->viewList[1].get(), "x1.5 profit", "x1.5", "1K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mul);
        EXPECT_TRUE(c.card->ItemGO()->activeSelf());
        EXPECT_EQ(c.card->txtTitle->text, c.title);
        EXPECT_EQ(c.card->txtMul->text, c.mul);
        EXPECT_EQ(c.card->txtCost->text, c.cost);
    }
    // A boost row naming no boost: the error, the template's labels, still on the page.
    BoostView& lost = *static_cast<BoostView*>(w.boostGroup->viewList[2].get());
    EXPECT_TRUE(Logged("BoostInfo is null!"));
    EXPECT_EQ(lost.boostInfo, nullptr);
    EXPECT_TRUE(lost.ItemGO()->activeSelf());
    EXPECT_EQ(lost.txtMul->text, "");
    EXPECT_EQ(lost.txtTitle->text, "0");
    // Cards are laid out on the page and the boosts stand below the time warps.
    const auto* warpRect = w.timeWarpGO->GetComponent<engine::RectTransform>();
    const auto* boostRect = w.boostGO->GetComponent<engine::RectTransform>();
    EXPECT_LE(boostRect->anchoredPosition().y, warpRect->anchoredPosition().y - warpRect->sizeDelta.y);
    EXPECT_GE(w.groupParent->sizeDelta.y, warpRect->sizeDelta.y + boostRect->sizeDelta.y);
}

TEST_F(ShopSpinWindowsTest, ATypeWithoutRowsShowsNoCardsAndHidesItsTemplate) {
    StartGame({kShop[0], kShop[1]}, {});
    ShopWindow& w = Shop();
    EXPECT_TRUE(w.boostGroup->viewList.empty());
    EXPECT_FALSE(w.boostGroup->itemTemplate->activeSelf());
    EXPECT_EQ(w.timeWarpGroup->ShownCount(), 2);
    EXPECT_FALSE(ActBuy(3));
}

TEST_F(ShopSpinWindowsTest, ReopeningStartsAtTheTopWithTheCurrentIncome) {
    // Enough cards for a page longer than the window.
    std::vector<ShopRow> rows = kShop;
    for (int id = 6; id <= 12; ++id) rows.push_back({id, UnLockType::Diamond, ItemType::Boost, id, 1, "x2 profit"});
    StartGame(rows, {});
    EarnPerSecond(1.0);
    ShopWindow& w = Shop();
    Frames(2);
    GroupItemView& warp = *w.timeWarpGroup->viewList[0];
    EXPECT_EQ(warp.txtTitle->text, ToolMgr::Instance().ACNum(3600.0));
    w.groupParent->SetAnchoredPosition({0.0f, 420.0f});  // scrolled down, still gliding when closed
    auto* scroll = w.gameObject()->Find("Root/Scroll")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->velocity = {0.0f, 900.0f};
    // While the page stays open its amounts stay as they were.
    EarnPerSecond(2.0);
    Frames(2);
    EXPECT_EQ(warp.txtTitle->text, ToolMgr::Instance().ACNum(3600.0));
    w.btnClose->Click();
    EXPECT_FALSE(IsOpen("ShopWindow"));
    Shop();
    Frames(10);
    EXPECT_EQ(w.groupParent->anchoredPosition().y, 0.0f);
    EXPECT_EQ(warp.txtTitle->text, ToolMgr::Instance().ACNum(3.0 * 3600.0));
    // Cards are reused, not made again.
    EXPECT_EQ(w.timeWarpGroup->viewList.size(), 2u);
    // The page does scroll: a fling now moves it.
    scroll->velocity = {0.0f, 900.0f};
    Frames(10);
    EXPECT_GT(w.groupParent->anchoredPosition().y, 50.0f);
}

TEST_F(ShopSpinWindowsTest, ABuyChargesItsPriceAndARefusedCashOrDiamondRowTips) {
    StartGame(kShop, {});
    EarnPerSecond(2.0);
    struct Case {
        int item;
        double gold, diamond;
        double goldAfter, diamondAfter;
        std::optional<std::string> tip;
        size_t coins;
    };
    const Case cases[] = {
        {1, 0, 49, 0, 49, "Not enough diamonds", 0},
        {1, 0, 50, 7200, 0, "Get " + ToolMgr::Instance().ACNum(7200, false, 3) + " money!", 1},
        {2, 999, 0, 999, 0, "Not enough money!", 0},
        {2, 1000, 0, 1200, 0, "Get " + ToolMgr::Instance().ACNum(1200, false, 3) + " money!", 1},
        {3, 0, 9, 0, 9, "Not enough diamonds", 0},
        {4, 999, 0, 999, 0, "Not enough money!", 0},
        {4, 1000, 0, 0, 0, "Get x1.5 profit boost!", 0},  // boosts send no coins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CurrencyMgr::Instance().SetGold(c.gold);
        CurrencyMgr::Instance().SetDiamond(c.diamond);
        DropTip();
        flyCoins.clear();
        posts.clear();
        EXPECT_TRUE(ActBuy(c.item));
        EXPECT_DOUBLE_EQ(Gold(), c.goldAfter);
        EXPECT_DOUBLE_EQ(Diamond(), c.diamondAfter);
        EXPECT_EQ(MsgTipWindow::ShownText(), c.tip);
        ASSERT_EQ(flyCoins.size(), c.coins);
        if (c.coins) {
            // From the card that was pressed, after the page refreshed on the grant.
            const GroupItemView* card = ShopWindow::Instance()->FindCard(c.item);
            EXPECT_EQ(flyCoins[0].type, CurrencyType::Gold);
            EXPECT_EQ(flyCoins[0].count, 20);
            EXPECT_EQ(flyCoins[0].from, card->Trans()->position());
            EXPECT_EQ(PostsOf({"UnLockItemSuccess", "ShowFlyCoin"}),
                      (std::vector<std::string>{"UnLockItemSuccess enum", "ShowFlyCoin enum ? 20"}));
        }
    }
    // The shop was opened for the purchases only and is down again.
    EXPECT_FALSE(IsOpen("ShopWindow"));
    Shop();
    EXPECT_TRUE(ActBuy(1));
    EXPECT_TRUE(IsOpen("ShopWindow"));
}

// --- wheel ------------------------------------------------------------------

TEST_F(ShopSpinWindowsTest, ABuyButtonThePlayerCannotAffordIsDrawnFaded) {
    StartGame({{1, UnLockType::Diamond, ItemType::TimeWarp, 50, 1800, "Time warp 30 min"},
               {2, UnLockType::Gold, ItemType::Boost, 1000000, 1, "x2 profit 1 min"}},
              {});
    CurrencyMgr::Instance().SetDiamond(35);
    CurrencyMgr::Instance().SetGold(2000);
    ShopWindow& w = Shop();
    GroupItemView* warp = w.FindCard(1);
    GroupItemView* boost = w.FindCard(2);
    ASSERT_NE(warp, nullptr);
    ASSERT_NE(boost, nullptr);
    const auto alpha = [](const GroupItemView* card) {
        const auto* g = card->button->gameObject()->GetComponent<engine::CanvasGroup>();
        return g ? g->alpha() : 1.0f;
    };
    EXPECT_LT(alpha(warp), 1.0f);
    EXPECT_LT(alpha(boost), 1.0f);
    // The wallet fills while the shop is open: each button lights up as its price is met.
    CurrencyMgr::Instance().SetDiamond(50);
    EXPECT_FLOAT_EQ(alpha(warp), 1.0f);
    EXPECT_LT(alpha(boost), 1.0f);
    CurrencyMgr::Instance().SetGold(1000000);
    EXPECT_FLOAT_EQ(alpha(boost), 1.0f);
    // A faded button still answers: the tip says what is missing.
    CurrencyMgr::Instance().SetGold(10);
    boost->button->Click();
    EXPECT_TRUE(IsOpen(std::string(MsgTipWindow::kTypeName)));
}

TEST_F(ShopSpinWindowsTest, SixRowsOnEightSlotsStandSixtyDegreesApartAndTheRestHide) {
    // First all eight slots in use, so that the last two hold rows from before.
    std::vector<SpinRow> eight;
    for (int i = 1; i <= 8; ++i) eight.push_back({i, RewardType::Coin, 100, 1});
    StartGame({}, eight);
    SpinWindow& w = Spin();
    ASSERT_EQ(w.viewList.size(), 8u);
    EXPECT_FLOAT_EQ(w.viewList[7]->angle, -315.0f);
    w.btnClose->Click();
    // Six rows; row 8 now stands on slot 5 and is the only one that can be drawn.
    SetSpinRows({{1, RewardType::Coin, 100, 0}, {2, RewardType::Diamond, 5, 0}, {3, RewardType::Coin, 100, 0},
                 {4, RewardType::Item, 1, 0}, {5, RewardType::Coin, 100, 0}, {8, RewardType::Diamond, 3, 1}});
    Spin();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(w.viewList[static_cast<size_t>(i)]->Shown());
        EXPECT_FLOAT_EQ(w.viewList[static_cast<size_t>(i)]->angle, -60.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(w.viewList[static_cast<size_t>(i)]->ItemGO()->transform().localEulerAngles().z,
                        -60.0f * static_cast<float>(i));
    }
    EXPECT_FALSE(w.viewList[6]->Shown());
    EXPECT_FALSE(w.viewList[7]->Shown());
    // The hidden slot 7 still remembers row 8 from before, but only shown slots are matched.
    w.StartSpin();
    Frames(200);
    EXPECT_NEAR(WheelZ(w), 300.0f + 1080.0f, 0.01f);
}

TEST_F(ShopSpinWindowsTest, SlotsShowTheirRowsIconAndAmount) {
    StartGame({}, {{1, RewardType::Coin, 600, 1}, {2, RewardType::Diamond, 5, 1}, {3, RewardType::Item, 1, 1}});
    EarnPerSecond(4.0);
    SpinWindow& w = Spin();
    const SpinView& coin = *w.viewList[0];
    const SpinView& diamond = *w.viewList[1];
    const SpinView& item = *w.viewList[2];
    EXPECT_EQ(coin.txtCount->text, ToolMgr::Instance().ACNum(2400.0));
    EXPECT_EQ(coin.imgIcon->sprite, engine::Resources::LoadSprite("Atlas/UI/coin_02"));
    EXPECT_EQ(diamond.txtCount->text, "5");
    EXPECT_EQ(diamond.imgIcon->sprite, engine::Resources::LoadSprite("Atlas/UI/diamond_11"));
    // An item keeps what the slot showed.
    EXPECT_EQ(item.txtCount->text, "0");
    EXPECT_TRUE(item.Shown());
}

// The wheel's amounts are drawn upright. Wherever the wheel stops, each
// amount's text (as wide as it is drawn) lies inside its own wedge,
// between the hub and its icon, and clear of the icon.
TEST_F(ShopSpinWindowsTest, WheelLabelsStayInsideTheirWedgesAndClearOfTheirIcons) {
    // Short and long amounts side by side: "5", "100", "123.5K", "98.77K", "28.8K", and "999.9M", the
    // widest six characters the number format writes.
    StartGame({}, {{1, RewardType::Coin, 300, 1}, {2, RewardType::Diamond, 5, 1}, {3, RewardType::Diamond, 123456, 1},
                   {4, RewardType::Diamond, 100, 1}, {5, RewardType::Diamond, 98765, 1}, {6, RewardType::Coin, 1800, 1},
                   {7, RewardType::Diamond, 999900000, 1}, {8, RewardType::Coin, 7200, 1}});
    EarnPerSecond(4.0);
    SpinWindow& w = Spin();
    Frames(30);
    const engine::Rect wheel = w.spinParent->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
    const engine::Vector2 centre = wheel.center();
    const float unit = wheel.width / 540.0f;  // screen pixels per layout unit
    const float hub = 52.0f * unit;           // the white hub of the wheel's picture
    const float half = 180.0f / 8.0f;         // each wedge spans its slot's direction +- 22.5 degrees
    for (const float stop : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, 22.0f}) {
        w.spinParent->SetLocalEulerAngles({0.0f, 0.0f, stop});
        Frames(1);
        for (const auto& view : w.viewList) {
            SCOPED_TRACE(::testing::Message() << "stop " << stop << ", slot at " << view->angle << ": " << view->txtCount->text);
            const engine::Rect box = view->txtCount->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
            const engine::Rect icon = view->imgIcon->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
            // The rendered text, measured as the renderer draws it, centred in its box.
            engine::TextExtent extent;
            ASSERT_TRUE(engine::MeasureRenderedText(
                view->txtCount->text, static_cast<int>(std::lround(view->txtCount->fontSize * unit)), true, extent));
            const float textW = static_cast<float>(extent.width);
            const float textH = static_cast<float>(extent.height);
            EXPECT_LE(textW, box.width + 0.5f);
            const engine::Rect text{box.center().x - textW / 2, box.center().y - textH / 2, textW, textH};
            const float dir = view->angle + stop + 90.0f;  // the wedge's direction from the +x axis, degrees
            const engine::Vector2 corners[] = {{text.x, text.y}, {text.xMax(), text.y}, {text.x, text.yMax()},
                                               {text.xMax(), text.yMax()}};
            const float iconInner = (icon.center() - centre).Magnitude() - icon.width / 2;
            for (const engine::Vector2 c : corners) {
                const engine::Vector2 d = c - centre;
                float off = std::atan2(d.y, d.x) * 180.0f / 3.14159265f - dir;
                off = std::fmod(std::fmod(off, 360.0f) + 540.0f, 360.0f) - 180.0f;
                EXPECT_LE(std::fabs(off), half) << "a corner leaves the wedge";
                EXPECT_GE(d.Magnitude(), hub) << "a corner reaches the hub";
                EXPECT_LE(d.Magnitude(), iconInner) << "a corner reaches the icon's ring";
            }
            EXPECT_FALSE(text.x < icon.xMax() && icon.x < text.xMax() && text.y < icon.yMax() && icon.y < text.yMax())
                << "the text covers its icon";
        }
    }
}

TEST_F(ShopSpinWindowsTest, TheWheelTurnsThreeTurnsOntoTheDrawnSlotInThreeSeconds) {
    StartGame({}, SixRows(3));  // row 3 stands on slot 2, at -120 degrees
    SpinWindow& w = Spin();
    Frames(20);  // opened
    w.spinParent->SetLocalEulerAngles({0.0f, 0.0f, 100.0f});
    Ads(engine::AdMode::Always);
    w.btnSpin->Click();
    Frames(7);  // the reward comes 0.1 s after the advert
    ASSERT_TRUE(Logged("Get Spin: 3"));
    ASSERT_TRUE(w.Turning());
    EXPECT_TRUE(SpinTurning());
    Frames(90);  // half way: well on its way, not there
    const float half = WheelZ(w);
    EXPECT_GT(half, 100.0f + 550.0f);
    EXPECT_LT(half, 1200.0f);
    // Spin and close are ignored while it turns.
    int adsShown = 0;
    engine::AdNetwork::Get().OnEvent([&adsShown](engine::AdEventKind kind, const std::string&) {
        adsShown += kind == engine::AdEventKind::RewardedShown;
    });
    w.btnSpin->Click();
    EXPECT_FALSE(ActSpin());
    w.btnClose->Click();
    EXPECT_TRUE(IsOpen("SpinWindow"));
    EXPECT_EQ(adsShown, 0);
    Frames(95);  // past 3 s after the start
    EXPECT_FALSE(w.Turning());
    EXPECT_FLOAT_EQ(WheelZ(w), 1200.0f);
    EXPECT_NEAR(std::fmod(WheelZ(w), 360.0f), 120.0f, 1e-3f);
    EXPECT_EQ(flyCoins.size(), 1u);
    // Idle again: close works.
    w.btnClose->Click();
    EXPECT_FALSE(IsOpen("SpinWindow"));
}

TEST_F(ShopSpinWindowsTest, TheWheelPaysItsRowWhenItStops) {
    StartGame({}, {});
    EarnPerSecond(4.0);
    struct Case {
        SpinRow row;
        double gold, diamond;
        CurrencyType fly;
        int icons;
    };
    const Case cases[] = {
        {{1, RewardType::Diamond, 5, 1}, 0, 5, CurrencyType::Diamond, 5},
        {{2, RewardType::Coin, 600, 1}, 2400, 0, CurrencyType::Gold, 20},
        {{3, RewardType::Item, 9, 1}, 0, 0, CurrencyType::Gold, 20},
    };
    Ads(engine::AdMode::Always);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.index);
        SetSpinRows({c.row});
        CurrencyMgr::Instance().SetGold(0);
        CurrencyMgr::Instance().SetDiamond(0);
        flyCoins.clear();
        SpinWindow& w = Spin();
        EXPECT_TRUE(ActSpin());
        Frames(150);  // 2.5 s: nothing paid yet
        EXPECT_TRUE(flyCoins.empty());
        EXPECT_DOUBLE_EQ(Gold(), 0.0);
        Frames(60);
        EXPECT_DOUBLE_EQ(Gold(), c.gold);
        EXPECT_DOUBLE_EQ(Diamond(), c.diamond);
        ASSERT_EQ(flyCoins.size(), 1u);
        EXPECT_EQ(flyCoins[0].type, c.fly);
        EXPECT_EQ(flyCoins[0].count, c.icons);
        EXPECT_EQ(flyCoins[0].from, w.transform().position());
        w.btnClose->Click();
    }
}

TEST_F(ShopSpinWindowsTest, WithoutAnAdvertTheWheelStaysStill) {
    StartGame({}, SixRows(1));
    SpinWindow& w = Spin();
    Ads(engine::AdMode::Never);
    EXPECT_TRUE(ActSpin());
    EXPECT_EQ(MsgTipWindow::ShownText(), "Please wait, AD not ready");
    Frames(240);
    EXPECT_FALSE(w.Turning());
    EXPECT_FLOAT_EQ(WheelZ(w), 0.0f);
    EXPECT_FALSE(Logged("Get Spin: 1"));
    EXPECT_TRUE(flyCoins.empty());
}

// --- rate -------------------------------------------------------------------

// Its X answers "later" like "Not now": the store's rating is not asked for,
// and the next milestone asks again.
TEST_F(ShopSpinWindowsTest, TheRatePromptOpensAtItsMilestoneAndEachAnswerCloses) {
    StartGame({}, {});
    CurrencyMgr::Instance().SetGold(1e15);
    const struct {
        const char* answer;
        engine::Button* RateWindow::*button;
        int ratingCalls;
    } answers[] = {{"btnYes", &RateWindow::btnYes, 1}, {"btnNo", &RateWindow::btnNo, 0}, {"btnClose", &RateWindow::btnClose, 0}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        Airport(1).SetLevel(14);
        Airport(1).Upgrade();  // airport 1 reaching level 15 asks
        ASSERT_TRUE(IsOpen("RateWindow"));
        RateWindow& w = *RateWindow::Instance();
        ASSERT_NE(w.*a.button, nullptr);
        const int calls = engine::RatingBridge::CallCount();
        (w.*a.button)->Click();
        EXPECT_FALSE(IsOpen("RateWindow"));
        EXPECT_EQ(engine::RatingBridge::CallCount() - calls, a.ratingCalls);
    }
}

// --- sign-in ----------------------------------------------------------------

namespace {

struct SignWindowTest : ShopSpinWindowsTest {
    // Days 1-3 pay 1000, 2000 and 5000, and so on up to a week (the game
    // itself loads no sign-in table).
    static void StartSign(int days = 3) {
        RefSign::cacheMap.clear();
        const int rewards[] = {1000, 2000, 5000, 10000, 20000, 50000, 100000};
        for (int day = 1; day <= days; ++day) {
            auto row = std::make_unique<RefSign>();
            row->Day = day;
            row->RewardType = RewardType::Coin;
            row->RewardNum = rewards[day - 1];
            RefSign::cacheMap.Set(day, std::move(row));
        }
        SignMgr::Instance().Init();
    }
    static SignWindow& Sign() {
        WindowMgr::Instance().OpenWindow<SignWindow>();
        return *SignWindow::Instance();
    }
    static std::string States(const SignWindow& w) {
        std::string s;
        for (const auto& v : w.signProxyList) {
            if (!v->signGo->activeSelf()) {
                s += '-';
                continue;
            }
            const int shown = Shown(v->btnCanGet) + Shown(v->btnLock) + Shown(v->imgGet);
            if (shown != 1) return "several";
            s += Shown(v->btnCanGet) ? 'C' : Shown(v->btnLock) ? 'L' : 'S';
        }
        return s;
    }
};

}  // namespace

TEST_F(SignWindowTest, EachDayShowsItsRewardAndOneOfClaimLockOrTick) {
    StartGame({}, {});
    StartSign();
    SignWindow& w = Sign();
    EXPECT_FALSE(w.dayPrefab->activeSelf());
    ASSERT_EQ(w.signProxyList.size(), 3u);
    EXPECT_EQ(States(w), "CLL");
    EXPECT_EQ(w.signProxyList[1]->txtDay->text, "Day 2");
    EXPECT_EQ(w.signProxyList[2]->txtReward->text, "5000");
    // A locked day does nothing.
    w.signProxyList[1]->btnLock->Click();
    EXPECT_EQ(SignMgr::Instance().SignDay(), 0);
    SetGold(0);
    w.signProxyList[0]->btnCanGet->Click();
    EXPECT_DOUBLE_EQ(Gold(), 1000.0);
    EXPECT_EQ(States(w), "SLL");
    // The next day, reopened: day 2 can be claimed.
    w.btnClose->Click();
    EXPECT_FALSE(IsOpen("SignWindow"));
    engine::WallClock::Advance(86'400.0);
    SignMgr::Instance().RefreshList();
    Sign();
    EXPECT_EQ(States(w), "SCL");
    // Fewer rows: the extra day view is hidden and forgets its row.
    w.btnClose->Click();
    StartSign(2);
    Sign();
    EXPECT_EQ(States(w), "SC-");
    EXPECT_EQ(w.signProxyList[2]->signInfo, nullptr);
}

// --- looks ------------------------------------------------------------------

// Each window with the shipped shop and wheel (and a sign-in table of the
// test's own) over a dimmed screen: a dark panel holding its title and every
// text it shows.
TEST_F(ShopSpinWindowsTest, EachWindowLooksRightWithRealData) {
    engine::testing::TempDir dir;
    Singletons::ResetAllForTests();
    engine::Resources::ClearCache();
    RefDataMgr::Instance().InitBasic();
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    ScoreMgr::Instance().Init();
    BoostMgr::Instance().Init();
    SpinMgr::Instance().Init();
    ShopMgr::Instance().Init();
    GuideMgr::Instance().Init();
    WorldMgr::Instance().Init();
    SignWindowTest::StartSign(7);
    EarnPerSecond(10.0);
    engine::Screen::width = 720;
    engine::Screen::height = 1280;
    struct Shot {
        const char* name;
        const char* panel;  // the panel's path in the window
        const char* title;
        void (*open)();
    };
    const Shot shots[] = {
        {"ShopWindow", "Root/BG", "Root/BG/txtTitle", [] { WindowMgr::Instance().OpenWindow<ShopWindow>(); }},
        {"SpinWindow", "Root/BG", "Root/BG/txtTitle", [] { WindowMgr::Instance().OpenWindow<SpinWindow>(); }},
        // Turned so that slot 3 stands under the pointer: the slots turn with the wheel's art.
        {"SpinWindow_turned", "Root/BG", "Root/BG/txtTitle", [] { SpinWindow::Instance()->spinParent->SetLocalEulerAngles({0.0f, 0.0f, 135.0f}); }},
        {"RateWindow", "Root/BG", "Root/BG/txtTitle", [] { WindowMgr::Instance().OpenWindow<RateWindow>(); }},
        {"SignWindow", "BG", "BG/txtTitle", [] { WindowMgr::Instance().OpenWindow<SignWindow>(); }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        s.open();
        Frames(30);
        const std::string window = std::string(s.name).substr(0, std::string(s.name).find('_'));
        const engine::RgbaImage img = shottest::Shoot(dir.Path(), std::string(s.name) + ".png");
        // A dark panel in the middle...
        EXPECT_TRUE(shottest::Dark(shottest::At(img, 40, 640)));
        // ...with its title and every text it shows on it.
        const engine::GameObject& go = *WindowMgr::Instance().GetWindow(window)->gameObject();
        const engine::Rect panel = uitest::Control(go, s.panel).rect;
        EXPECT_TRUE(uitest::Control(go, s.title).shown);
        for (const UiControl& c : uitest::Controls(go)) {
            // The shop's rows scroll under the edge of their view, which itself
            // stays on the panel; the X sits on the panel's corner.
            if (c.path == "Root/Scroll") {
                EXPECT_TRUE(uitest::Inside(c.rect, panel));
            }
            if (!c.isText || !c.shown || c.path.starts_with("Root/Scroll/") || c.path.find("btnClose/") != std::string::npos)
                continue;
            EXPECT_TRUE(uitest::Inside(c.rect, panel)) << c.path << " \"" << c.text << "\" leaves the panel";
        }
        if (std::string(s.name) != "SpinWindow") {
            WindowMgr::Instance().CloseWindow(window);
            Frames(2);
        }
    }
}
