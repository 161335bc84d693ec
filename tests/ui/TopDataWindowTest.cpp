// The top bar over the map: what it shows on opening and after each change,
// when the level-up button appears and what pressing it does, and the reward
// icons it flies to its counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../world/WorldFixture.h"
#include "UiControlsSupport.h"
#include "ads/AdManager.h"
#include "core/LocalSave.h"
#include "core/ObjectPool.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/render/Animator.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "routes/LineProxy.h"
#include "support/TempDir.h"
#include "ui/TopDataWindow.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowMgr.h"
#include "view/FxCoinProxy.h"
#include "world/AirportInfo.h"

using engine::Vector3;

namespace {

struct TopDataWindowTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        ThreeAreas();
        Start();
        ObjectPool::Instance().Init();
    }
    static TopDataWindow* Open() {
        WindowMgr::Instance().OpenWindow<TopDataWindow>();
        Frames(1);  // the canvases seat the bar on the screen
        return TopDataWindow::Instance();
    }
    // A first route: the world starts earning.
    static void Earn() {
        Airport(2).Unlock(true);
        AddFirstRoute();
    }
    static std::string Acn(double v) { return ToolMgr::Instance().ACNum(v, false, 3); }
    static bool Shown(const engine::Button* b) { return b && b->gameObject()->activeSelf(); }
    // The middle of an element as drawn, in screen pixels.
    static Vector3 OnScreen(const engine::Image* img) {
        const engine::Vector2 c = img->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        return {c.x, c.y, 0.0f};
    }
    // The flying icons now on the system canvas.
    static std::vector<FxCoinProxy*> Flying() {
        std::vector<FxCoinProxy*> out;
        for (const auto& ch : UIRootTwoD::Instance()->systemCanvas->gameObject()->children())
            if (auto* fx = ch->GetComponent<FxCoinProxy>(); fx && ch->activeSelf()) out.push_back(fx);
        return out;
    }
};

TEST_F(TopDataWindowTest, OpeningShowsTheWalletLevelExperienceAndIncome) {
    Earn();
    CurrencyMgr::Instance().SetGold(12340);
    CurrencyMgr::Instance().SetDiamond(42);
    GradeMgr::Instance().SetCurGrade(3);
    GradeMgr::Instance().SetCurExp(GradeMgr::Instance().MaxExp() * 0.25f);

    TopDataWindow* w = Open();
    ASSERT_NE(w, nullptr);
    for (const void* c : {static_cast<const void*>(w->txtLevel), static_cast<const void*>(w->imgPercent),
                          static_cast<const void*>(w->txtMoney), static_cast<const void*>(w->imgMoney),
                          static_cast<const void*>(w->txtDiamond), static_cast<const void*>(w->imgDiamond),
                          static_cast<const void*>(w->btnUpgrade), static_cast<const void*>(w->txtIncome),
                          static_cast<const void*>(w->incomAnim)})
        ASSERT_NE(c, nullptr);
    EXPECT_EQ(w->txtMoney->text, Acn(12340));
    EXPECT_NE(w->txtMoney->text, "12340");  // large amounts are shortened
    EXPECT_EQ(w->txtDiamond->text, "42");
    EXPECT_EQ(w->txtLevel->text, "3");
    EXPECT_EQ(w->imgPercent->type, engine::Image::ImageType::Filled);
    EXPECT_FLOAT_EQ(w->imgPercent->fillAmount, 0.25f);
    EXPECT_EQ(w->txtIncome->text, Acn(World().SecondIncome()) + "/s");
    EXPECT_FALSE(Shown(w->btnUpgrade));
    // Its resources load without a single problem report.
    for (const auto& l : engine::Log::Captured()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
}

TEST_F(TopDataWindowTest, EachChangeRefreshesItsCounterOnlyWhileOpen) {
    TopDataWindow* w = Open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<std::string()> shown;
        std::string expected;
    };
    const Case cases[] = {
        {"cash", [] { CurrencyMgr::Instance().SetGold(750); }, [w] { return w->txtMoney->text; }, "750"},
        {"diamonds", [] { CurrencyMgr::Instance().SetDiamond(9); }, [w] { return w->txtDiamond->text; }, "9"},
        {"level", [] { GradeMgr::Instance().SetCurGrade(12); }, [w] { return w->txtLevel->text; }, "12"},
        {"experience", [] { GradeMgr::Instance().SetCurExp(GradeMgr::Instance().MaxExp() * 0.5f); },
         [w] { return fmt::format("{:.2f}", w->imgPercent->fillAmount); }, "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.shown();
        ASSERT_NE(before, c.expected);
        c.change();
        EXPECT_EQ(c.shown(), c.expected);
    }

    // Income: the new figure per second, and the pulse.
    EXPECT_FALSE(w->incomAnim->IsPlaying("Change"));
    Earn();
    Frames(1);
    EXPECT_EQ(w->txtIncome->text, Acn(World().SecondIncome()) + "/s");
    EXPECT_TRUE(w->incomAnim->IsPlaying("Change"));

    // Closed, it no longer listens.
    WindowMgr::Instance().CloseWindow<TopDataWindow>();
    CurrencyMgr::Instance().SetGold(5);
    GradeMgr::Instance().SetCurGrade(20);
    EXPECT_EQ(w->txtMoney->text, "750");
    EXPECT_EQ(w->txtLevel->text, "12");
    for (SendType t : {SendType::GoldChange, SendType::DiamondChange, SendType::ExpChange, SendType::GradeChange,
                       SendType::ShowFlyCoin, SendType::EnableUpgradeBtn, SendType::RefreshIncomeUI})
        EXPECT_EQ(Send::Instance().HandlerCount(t), 0u) << SendTypeName(t);
}

TEST_F(TopDataWindowTest, TheLevelUpButtonShowsExactlyWhileTheExperienceIsFull) {
    GradeMgr& g = GradeMgr::Instance();
    // Full before opening: shown at once.
    g.SetCurExp(g.MaxExp());
    TopDataWindow* w = Open();
    EXPECT_TRUE(Shown(w->btnUpgrade));
    // The level-up empties the bar; the button goes when the upgrade window says so.
    g.Upgrade();
    EXPECT_TRUE(Shown(w->btnUpgrade));
    Send::SendMsg(SendType::EnableUpgradeBtn);
    EXPECT_FALSE(Shown(w->btnUpgrade));
    // Just short of the cap leaves it hidden; reaching the cap brings it back.
    g.SetCurExp(g.MaxExp() - 0.5f);
    Send::SendMsg(SendType::EnableUpgradeBtn);
    EXPECT_FALSE(Shown(w->btnUpgrade));
    g.SetCurExp(g.MaxExp() + 10.0f);
    EXPECT_TRUE(Shown(w->btnUpgrade));
}

TEST_F(TopDataWindowTest, PressingLevelUpShowsAReadyInterstitialReportsTheLevelAndOpensTheUpgradeWindow) {
    struct Case {
        engine::AdMode ads;
        int interstitials;
    };
    for (const Case c : {Case{engine::AdMode::Always, 1}, Case{engine::AdMode::Never, 0}}) {
        SCOPED_TRACE(std::string(engine::AdModeName(c.ads)));
        engine::AdNetwork::Get().SetMode(c.ads);
        engine::AnalyticsSink::Get().Reset();
        LocalSave::SetInt(VormelGames::AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0);
        GradeMgr::Instance().SetCurGrade(4);
        GradeMgr::Instance().SetCurExp(GradeMgr::Instance().MaxExp());
        TopDataWindow* w = Open();
        ASSERT_TRUE(Shown(w->btnUpgrade));
        w->btnUpgrade->Click();
        EXPECT_EQ(LocalSave::GetInt(VormelGames::AdManager::PLAYER_INTERSTITIAL_AD_COUNT), c.interstitials);
        const auto events = Events();
        EXPECT_NE(std::find(events.begin(), events.end(), "LevelUp:4"), events.end());
        // An ad that is not ready is not even asked for.
        EXPECT_EQ(std::find(events.begin(), events.end(), "ad_Total_Interstitial_Not_Load"), events.end());
        const auto& open = WindowMgr::Instance().openList;
        EXPECT_NE(std::find(open.begin(), open.end(), "UpgradeWindow"), open.end());
        // The press itself does not level up.
        EXPECT_EQ(GradeMgr::Instance().CurGrade(), 4);
        WindowMgr::Instance().CloseWindow("UpgradeWindow");
        WindowMgr::Instance().CloseWindow<TopDataWindow>();
        Frames(30);
    }
}

TEST_F(TopDataWindowTest, RewardIconsFlyFromWhereTheyWereEarnedToTheirCounter) {
    TopDataWindow* w = Open();
    const Vector3 diamondAt = OnScreen(w->imgDiamond);
    const Vector3 coinAt = OnScreen(w->imgMoney);
    const engine::Vector2 income = w->txtIncome->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
    const Vector3 incomeAt{income.x, income.y, 0.0f};
    ASSERT_GT(Vector3::Distance(incomeAt, w->txtIncome->transform().position()), 50.0f);
    // Both icons sit on the bar at the top of the screen, diamonds right of cash.
    EXPECT_GT(diamondAt.y, 1280.0f - 120.0f);
    EXPECT_GT(coinAt.y, 1280.0f - 120.0f);
    EXPECT_GT(diamondAt.x, coinAt.x);

    struct Case {
        const char* what;
        MsgArg kind;
        int count;
        const char* icon;
        Vector3 target;  // on screen
    };
    const Vector3 centre{360, 640, 0};
    const Case cases[] = {
        {"three diamonds", CurrencyType::Diamond, 3, "diamond_11", diamondAt},
        {"no diamonds", CurrencyType::Diamond, 0, "diamond_11", diamondAt},
        {"cash", CurrencyType::Gold, 2, "coin_02", coinAt},
        // Any other kind flies to the world origin: the middle of the screen.
        {"an unknown kind", static_cast<CurrencyType>(7), 1, "coin_02", centre},
    };
    // Where an icon at this local position shows on the screen.
    auto screenAt = [](FxCoinProxy* fx, Vector3 local) {
        fx->transform().SetLocalPosition(local);
        const engine::Vector2 c = fx->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        return Vector3{c.x, c.y, 0.0f};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earned at the income label: anchored to the top edge, so only where
        // it is drawn, not its own transform, says where that is.
        const Vector3 start = Util::UiWorldPosition(&w->txtIncome->transform());
        Send::Post(SendType::ShowFlyCoin, c.kind, start, int32_t{c.count});
        const std::vector<FxCoinProxy*> fly = Flying();
        ASSERT_EQ(fly.size(), static_cast<size_t>(c.count));
        for (FxCoinProxy* fx : fly) {
            ASSERT_NE(fx->imgCoin, nullptr);
            ASSERT_NE(fx->imgCoin->sprite, nullptr);
            EXPECT_EQ(fx->imgCoin->sprite->resourcePath, std::string("Atlas/UI/") + c.icon);
            EXPECT_EQ(fx->transform().localScale(), (Vector3{1, 1, 1}));
            // Sprung out by the small spread (0.75 units) around the start.
            EXPECT_NEAR(Vector3::Distance(fx->flyPos, fx->spawnPos), TopDataWindow::kFlySpread * 100.0f, 1e-2f);
            const Vector3 from = screenAt(fx, fx->spawnPos);
            EXPECT_NEAR(from.x, incomeAt.x, 0.5f);
            EXPECT_NEAR(from.y, incomeAt.y, 0.5f);
            const Vector3 to = screenAt(fx, fx->targetPos);
            EXPECT_NEAR(to.x, c.target.x, 0.5f);
            EXPECT_NEAR(to.y, c.target.y, 0.5f);
        }
        // Clear the sky for the next case.
        for (FxCoinProxy* fx : fly) fx->ClearData();
    }
}

// A burst reaches its counter within a couple of seconds: spread out for
// radius x 0.5 s, then five units (500 pixels) a second.
TEST_F(TopDataWindowTest, ACoinReachesTheCashCounterAndGoesBackToThePool) {
    TopDataWindow* w = Open();
    const Vector3 coinAt = OnScreen(w->imgMoney);
    // From the middle of the screen, where the window stands.
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(&w->transform()), int32_t{1});
    std::vector<FxCoinProxy*> fly = Flying();
    ASSERT_EQ(fly.size(), 1u);
    FxCoinProxy* fx = fly[0];
    Frames(24);  // 0.4 s: spread out and on its way
    EXPECT_FALSE(fx->canCollect);
    const float flight = Vector3::Distance(fx->flyPos, fx->targetPos) / 500.0f;
    ASSERT_LT(flight, 2.0f);
    Frames(static_cast<int>((flight - 0.1f) * 60.0f));
    ASSERT_TRUE(fx->gameObject()->activeSelf());
    const engine::Vector2 near = fx->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
    EXPECT_LT(Vector3::Distance({near.x, near.y, 0}, coinAt), 80.0f);
    Frames(12);
    EXPECT_FALSE(fx->gameObject()->activeSelf());  // landed and pooled
}

// The bar takes the top of the portrait screen only: the cash in its pill,
// the level in its badge, LEVEL UP under the badge, and nothing of the bar
// below its top rows, which are left to the map.
TEST_F(TopDataWindowTest, TheBarKeepsToTheTopOfTheScreen) {
    using uitest::Control;
    using uitest::Inside;
    CurrencyMgr::Instance().SetGold(888);
    GradeMgr::Instance().SetCurExp(GradeMgr::Instance().MaxExp());
    const engine::GameObject& bar = *Open()->gameObject();
    Frames(30);  // the fade-in is over
    ASSERT_EQ(engine::Screen::width, 720);
    ASSERT_EQ(engine::Screen::height, 1280);
    const UiControl cash = Control(bar, "Root/Layout/Money/Text");
    EXPECT_TRUE(cash.shown);
    EXPECT_EQ(cash.text, "888");
    EXPECT_TRUE(Inside(cash.rect, Control(bar, "Root/Layout/Money").rect));
    const UiControl badge = Control(bar, "Root/Layout/Level/Level");
    const UiControl level = Control(bar, "Root/Layout/Level/Level/txtLevel");
    EXPECT_TRUE(level.shown);
    EXPECT_EQ(level.text, std::to_string(GradeMgr::Instance().CurGrade()));
    EXPECT_TRUE(Inside(level.rect, badge.rect));
    const UiControl levelUp = Control(bar, "Root/btnUpgrade/Text");
    EXPECT_TRUE(levelUp.shown);
    EXPECT_TRUE(Inside(levelUp.rect, Control(bar, "Root/btnUpgrade").rect));
    EXPECT_LE(levelUp.rect.yMax(), badge.rect.y) << "LEVEL UP is not under the badge";
    // Rows from the top, as a player counts them.
    const float barRows = 170.0f;
    int shown = 0;
    for (const UiControl& c : uitest::Controls(bar)) {
        if (!c.shown) continue;
        ++shown;
        EXPECT_GE(c.rect.y, 1280.0f - barRows) << c.path << " reaches below the bar";
    }
    EXPECT_GT(shown, 10);
}

}  // namespace
