// The world view follows the world model: visibility by unlock state, the
// level model, the hints, taps, the clear pop-up and the tutorial hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../ui/ScreenshotSupport.h"
#include "../world/WorldFixture.h"
#include "PhoneCamera.h"
#include "core/ObjectPool.h"
#include "core/ScenarioHooks.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"
#include "world/WorldDump.h"

using engine::GameObject;
using engine::Vector3;

// These tests change the world model and check that the views in the scene follow: which objects
// are active, which level model stands, and where the tutorial hand is. Changes travel by model
// calls and by messages such as GoldChange, ChangeView and SetGuide, and Frames runs the tweens
// that answer them. Set-up spawns the camera first, then starts a world of three areas, and only
// then builds the views from it. The last tests look from outside, through the dump, the scenario
// hooks and a rendered picture.
struct WorldViewTest : WorldFixture {
    engine::Camera* cam = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        cam = SpawnPhoneCamera();
        ASSERT_NE(cam, nullptr);
        ThreeAreas();
        Start();
        Views().Init();
    }
    void TearDown() override {
        // Both pointers are static, so without this a later test could find a point that belonged
        // to this test's scene.
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        WorldFixture::TearDown();
    }
    static WorldViewMgr& Views() { return WorldViewMgr::Instance(); }
    static AirportView& View(int n) { return *Views().GetAirportView(n); }
    static bool Shown(const GameObject* go) { return go != nullptr && go->activeInHierarchy(); }
    // Gives the index of the active child, or -1 when there is none. It reads each child's own
    // flag, so the answer holds even while the model root is hidden.
    static int ActiveModel(const AirportView& v) {
        int active = -1;
        for (int i = 0; i < v.modelRoot->childCount(); ++i)
            if (v.modelRoot->GetChild(i)->gameObject()->activeSelf()) {
                EXPECT_EQ(active, -1) << "two models shown";
                active = i;
            }
        return active;
    }
};

TEST_F(WorldViewTest, BuildsOneViewPerAirportAtItsPoint) {
    ASSERT_EQ(Views().areaViewDic().size(), 3u);
    const AirportView& first = View(1);
    EXPECT_EQ(first.txtNum->text, "1");
    EXPECT_EQ(View(7).txtNum->text, "7");
    // Area 1's points in the level, world x and z.
    const Vector3 p1 = first.GetPoint()->position();
    const Vector3 p2 = View(2).GetPoint()->position();
    EXPECT_NEAR(p1.x, -36.0f, 1e-3f);
    EXPECT_NEAR(p1.z, -34.0f, 1e-3f);
    EXPECT_NEAR(p2.x, -48.6f, 1e-3f);
    EXPECT_NEAR(p2.z, -25.06f, 1e-3f);
    EXPECT_EQ(Views().GetAirportPointByIndex(1, 2), View(2).GetPoint());
    // Airport 7 exists, as its label above shows, but not in area 1: the lookup stays within the
    // area it is given and answers null otherwise.
    EXPECT_EQ(Views().GetAirportPointByIndex(1, 7), nullptr);
    EXPECT_EQ(Views().GetAirportByGO(View(3).itemGO), &Airport(3));
    // An object that is no airport's item gives null, not some nearby airport.
    EXPECT_EQ(Views().GetAirportByGO(Views().levelGO), nullptr);
}

TEST_F(WorldViewTest, StartStateFollowsTheModel) {
    // Airport 1 owned, 2 for sale, the rest locked.
    const AirportView& owned = View(1);
    const AirportView& sale = View(2);
    EXPECT_TRUE(Shown(owned.itemGO));
    EXPECT_TRUE(Shown(owned.modelRoot->gameObject()));
    // The base and the model take turns: an owned airport shows only its model, one for sale only
    // its base.
    EXPECT_FALSE(Shown(owned.airportBase));
    EXPECT_EQ(ActiveModel(owned), 0);
    EXPECT_TRUE(Shown(sale.itemGO));
    EXPECT_TRUE(Shown(sale.airportBase));
    EXPECT_FALSE(Shown(sale.modelRoot->gameObject()));
    EXPECT_FALSE(Shown(View(3).itemGO));
    EXPECT_FALSE(Shown(owned.clearUI->gameObject()));
    EXPECT_EQ(Views().GetNewLinePoint(), &sale);
}

TEST_F(WorldViewTest, TipsNeedCashOfTheCurrentLevelCost) {
    // Airport 2 is not bought yet, still its tip is measured against the upgrade cost of its
    // current level. Exactly that sum shows the tip, one less hides it.
    const double cost = Airport(2).GetUpgradeCost();
    for (const auto& [cash, shown] : {std::pair{cost, true}, std::pair{cost - 1, false}}) {
        SetGold(cash);
        Send::SendMsg(SendType::GoldChange);
        EXPECT_EQ(Shown(View(2).tip), shown) << cash;
    }
}

TEST_F(WorldViewTest, UnlockShowsTheModelOfItsLevel) {
    Airport(2).Unlock(true);
    EXPECT_TRUE(Shown(View(2).modelRoot->gameObject()));
    EXPECT_FALSE(Shown(View(2).airportBase));
    EXPECT_EQ(ActiveModel(View(2)), 0);
}

TEST_F(WorldViewTest, ModelSwitchesAtTheStepLevels) {
    struct Case {
        int level, model;
    };
    // The model changes on reaching a step, so level 4 still has model 0 and level 5 has model 1.
    // From level 20 on it stays at 4, even at 200, so the index never runs past the last model
    // listed here.
    for (const Case c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{14, 2}, Case{19, 3}, Case{20, 4}, Case{24, 4},
                         Case{25, 4}, Case{200, 4}})
        EXPECT_EQ(AirportView::ModelOf(c.level), c.model) << c.level;

    AirportView& v = View(1);
    // Built at level 1: no sparkle for the first choice.
    EXPECT_FALSE(v.upgradeFX->isPlaying());
    // A level gained within the same step refreshes the view but leaves the effect silent; it
    // plays when the model switches.
    Airport(1).SetLevel(4);
    Airport(1).Refresh();
    EXPECT_FALSE(v.upgradeFX->isPlaying());
    Airport(1).SetLevel(5);
    Airport(1).Refresh();
    EXPECT_EQ(ActiveModel(v), 1);
    EXPECT_TRUE(v.upgradeFX->isPlaying());
}

TEST_F(WorldViewTest, EnableAirportUIReachesLockedAirports) {
    Send::Post(SendType::EnableAirportUI, false);
    // The four cover an owned airport, one for sale and two locked ones. The panel's own flag is
    // read, since a hidden parent would make a locked airport's panel look switched off either
    // way.
    for (int n : {1, 2, 3, 15}) EXPECT_FALSE(View(n).airportUIRoot->activeSelf()) << n;
    Send::Post(SendType::EnableAirportUI, true);
    for (int n : {1, 2, 3, 15}) EXPECT_TRUE(View(n).airportUIRoot->activeSelf()) << n;
}

TEST_F(WorldViewTest, TapTogglesTheClearPopUpOnlyInTheRouteView) {
    AirportView& v = View(1);
    GameObject* pop = v.clearUI->gameObject();
    CameraMgr::Instance().Init();
    v.OnAirportClick();  // upgrade view: nothing
    EXPECT_FALSE(pop->activeSelf());

    // The same tap does nothing before this message and opens the pop-up after it, so the view
    // type is what decides.
    Send::SendMsg(SendType::ChangeView);
    ASSERT_EQ(CameraMgr::Instance().viewType(), ViewType::Line);
    View(2).OnAirportClick();  // not bought yet: nothing
    EXPECT_FALSE(View(2).clearUI->gameObject()->activeSelf());
    v.OnAirportClick();
    // A third of a second is enough for the pop-up to grow to full size.
    Frames(20);
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_NEAR(v.clearUI->localScale().x, 1.0f, 1e-4f);
    v.OnAirportClick();  // second tap within 2 s hides it
    Frames(20);
    EXPECT_FALSE(pop->activeSelf());

    // Auto-hide after 2 s shrinks it but leaves it active.
    v.OnAirportClick();
    // 150 frames are 2.5 s: the 2 s wait and time for the shrinking.
    Frames(150);
    // After an auto-hide the active flag alone does not tell whether the pop-up can be seen; the
    // scale does. Only the second tap switches the object off.
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_NEAR(v.clearUI->localScale().x, 0.0f, 1e-4f);
}

TEST_F(WorldViewTest, ClearButtonPostsTheAirportAndKeepsThePopUp) {
    AirportView& v = View(1);
    auto* btn = v.itemGO->Find("close/Image/btnClear")->GetComponent<engine::Button>();
    ASSERT_NE(btn, nullptr);
    // The pop-up is switched on directly, so this test needs neither the route view nor a tap.
    v.clearUI->gameObject()->SetActive(true);
    // Posts from set-up are dropped, so the list below holds only what the click sent.
    posts.clear();
    btn->Click();
    // Ten frames give a hiding tween time to show itself; the scale must still be 1 afterwards.
    Frames(10);
    EXPECT_EQ(PostsOf({"ClearLine"}), std::vector<std::string>{"ClearLine 1 1"});
    EXPECT_TRUE(v.clearUI->gameObject()->activeSelf());
    EXPECT_NEAR(v.clearUI->localScale().x, 1.0f, 1e-4f);
}

TEST_F(WorldViewTest, HandFollowsTheGuideSteps) {
    engine::Transform* hand = Views().guide;
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->gameObject()->activeSelf());  // the tutorial may run

    GuideMgr::Instance().SetGuideIndex(0);
    Send::SendMsg(SendType::SetGuide);
    EXPECT_NEAR(Vector3::Distance(hand->position(), {-50.6f, 2.08f, -29.06f}), 0.0f, 1e-3f);

    GuideMgr::Instance().SetGuideIndex(1);
    Send::SendMsg(SendType::SetGuide);
    EXPECT_FALSE(hand->gameObject()->activeSelf());

    GuideMgr::Instance().SetGuideIndex(2);
    Send::SendMsg(SendType::SetGuide);
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    // The ring of the click gesture is off while the hand sweeps from one airport to the other.
    EXPECT_FALSE(hand->Find("click/ring")->gameObject()->activeSelf());
    const Vector3 offset{-2, 3, -4};
    const Vector3 a = View(1).GetPoint()->position() + offset;
    const Vector3 b = View(2).GetPoint()->position() + offset;
    EXPECT_NEAR(Vector3::Distance(hand->position(), a), 0.0f, 1e-3f);
    // Half a second at 20 units a second.
    Frames(30);
    // 0.5 s * 20 = 10 units; the tolerance of 0.4 allows a little over one frame of travel, 20 /
    // 60 = 0.33.
    EXPECT_NEAR(Vector3::Distance(hand->position(), a), 10.0f, 0.4f);
    // The distances to both ends add up to the whole length only on the straight line between
    // them, so this catches a hand that strays sideways or overshoots.
    EXPECT_NEAR(Vector3::Distance(hand->position(), a) + Vector3::Distance(hand->position(), b),
                Vector3::Distance(a, b), 1e-2f);

    GuideMgr::Instance().SetGuideIndex(3);
    Send::SendMsg(SendType::SetGuide);
    EXPECT_FALSE(hand->gameObject()->activeSelf());
    EXPECT_FALSE(Views().canGuideMove);
}

TEST_F(WorldViewTest, DumpAndScenarioHooksSeeTheViews) {
    const auto areas = AreasDumpSection();
    // The dump counts from zero, so this is the second airport of the first area, and x and z
    // match its view's point.
    const auto& pos = areas[0]["airports"][1]["position"];
    ASSERT_TRUE(pos.is_array());
    EXPECT_NEAR(pos[0].get<float>(), -48.6f, 1e-3f);
    EXPECT_NEAR(pos[1].get<float>(), -0.92f, 1e-3f);
    EXPECT_NEAR(pos[2].get<float>(), -25.06f, 1e-3f);

    // The hook is called below, so the test must stop here when it is not set.
    ASSERT_TRUE(ScenarioHooks::airportScreenPoint);
    // The start camera looks at airports 1 and 2: both on screen.
    for (int n : {1, 2}) {
        auto p = ScenarioHooks::airportScreenPoint(n);
        ASSERT_TRUE(p.has_value()) << n;
        EXPECT_GT(p->x, 0.0f);
        EXPECT_LT(p->x, 720.0f);
        EXPECT_GT(p->y, 0.0f);
        EXPECT_LT(p->y, 1280.0f);
    }
    // Airport 2 stands left of airport 1 on screen.
    EXPECT_LT(ScenarioHooks::airportScreenPoint(2)->x, ScenarioHooks::airportScreenPoint(1)->x);
    // An unknown airport number gives an empty result, and a null panel below, so a caller has to
    // check before using either.
    EXPECT_FALSE(ScenarioHooks::airportScreenPoint(99).has_value());
    EXPECT_EQ(ScenarioHooks::airportPanel(2), View(2).airportUIRoot);
    EXPECT_EQ(ScenarioHooks::airportPanel(99), nullptr);
}

TEST_F(WorldViewTest, StartViewShowsTheOwnedAirportAndTheLotWithTheHand) {
    GuideMgr::Instance().SetGuideIndex(0);
    Send::SendMsg(SendType::SetGuide);
    Frames(30);
    const auto img = shottest::Shoot(::testing::TempDir(), "world_view_start.png");
    // Around each airport's screen point (file rows run top-down): the lot's
    // white outline at airport 2, the owned airport's model at airport 1.
    for (int n : {1, 2}) {
        const auto p = *ScenarioHooks::airportScreenPoint(n);
        // Screen y grows upwards and picture rows grow downwards, so y = 1000 becomes row 280.
        const int x = static_cast<int>(p.x), row = 1280 - static_cast<int>(p.y);
        // A pixel counts when its three channel differences from the land colour add up to more
        // than 60; white gives 115 + 52 + 151 = 318. Slight shading of the land stays below that.
        const int differentFromLand = shottest::Count(img, x - 60, row - 60, x + 60, row + 60, [](shottest::Rgb c) {
            return std::abs(c.r - 0x8C) + std::abs(c.g - 0xCB) + std::abs(c.b - 0x68) > 60;
        });
        // The box is about 120 by 120, or 14400 pixels, so 800 asks for some 6 percent of it,
        // enough for a thin outline.
        EXPECT_GT(differentFromLand, 800) << "airport " << n << " not drawn";
    }
}
