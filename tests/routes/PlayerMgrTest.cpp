// Drawing routes with the pointer: what starts a drawing, where the dots go,
// what the release makes of it, and which gestures are left to the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "../view/PhoneCamera.h"
#include "core/LocalSave.h"
#include "core/ObjectPool.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "routes/LineProxy.h"
#include "routes/PlayerMgr.h"
#include "routes/RouteComponents.h"
#include "routes/TriggerProxy.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"
#include "view/AirportView.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"

using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {

struct PlayerMgrTest : WorldFixture {
    engine::Camera* cam = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        RegisterRouteComponents();
        cam = SpawnPhoneCamera();
        ASSERT_NE(cam, nullptr);
        ThreeAreas();
        Start();
        WorldViewMgr::Instance().Init();
        CameraMgr::Instance().Init();
        GuideMgr::Instance().SetGuideIndex(3);
        Airport(2).Unlock(true);
        Airport(3).Unlock(true);
        posts.clear();
    }
    void TearDown() override {
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        WorldFixture::TearDown();
    }

    static PlayerMgr& Player() { return PlayerMgr::Instance(); }
    static void RouteView() {
        if (CameraMgr::Instance().viewType() != ViewType::Line) Send::SendMsg(SendType::ChangeView);
        ASSERT_EQ(CameraMgr::Instance().viewType(), ViewType::Line);
    }
    static Vector3 PointOf(int airport) {
        return WorldViewMgr::Instance().GetAirportView(airport)->GetPoint()->position();
    }
    // Where a point on the land (y = -1) shows on screen.
    Vector2 Screen(Vector3 world) const {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector2 ScreenOf(int airport) const { return Screen(PointOf(airport)); }

    // One frame of pointer input as the game sees it: the edges, then the
    // route input, then the engine's frame (the tap relays run there).
    enum class Ptr { Down, Move, Up };
    static void Pointer(Ptr what, Vector2 at) {
        Input::BeginFrame();
        if (what == Ptr::Down) Input::MouseDown(0, at);
        else if (what == Ptr::Move) Input::MouseMove(at);
        else Input::MouseUp(0, at);
        Player().OnUpdate();
        engine::Engine::Get().Step(1.0f / 60.0f);
    }
    // Press at a, move in `steps` frames to b, release there.
    static void Gesture(Vector2 a, Vector2 b, int steps = 20) {
        Pointer(Ptr::Down, a);
        for (int i = 1; i <= steps; ++i) Pointer(Ptr::Move, Vector2::LerpUnclamped(a, b, float(i) / float(steps)));
        Pointer(Ptr::Up, b);
    }
    void DrawRoute(int from, int to) { Gesture(ScreenOf(from), ScreenOf(to)); }

    static size_t ActiveDots() {
        size_t n = 0;
        for (const auto* r : engine::Engine::Get().scene().FindObjectsOfType<engine::SpriteRenderer>())
            n += r->gameObject()->name() == "Dot(Clone)";
        return n;
    }
    size_t PostsNamed(const std::string& type) const { return PostsOf({type}).size(); }
    static const std::vector<std::unique_ptr<LineProxy>>& Routes(int area) { return Area(area).LineList(); }
};

TEST_F(PlayerMgrTest, DrawingBetweenTwoOwnedAirportsCreatesTheRoute) {
    RouteView();
    DrawRoute(1, 2);

    ASSERT_EQ(Routes(1).size(), 1u);
    const LineProxy& route = *Routes(1)[0];
    EXPECT_EQ(route.startIndex, 1);
    EXPECT_EQ(route.finishIndex, 2);
    EXPECT_EQ(PostsOf({"AddLine"}), std::vector<std::string>{"AddLine 1 ptr"});
    // Nothing went to the camera while drawing.
    EXPECT_EQ(PostsNamed("CtrlDown") + PostsNamed("CtrlDrag") + PostsNamed("CtrlUp"), 0u);

    // One dot per recorded point, each more than 1.2 from the one before; the
    // path starts on the map under airport 1 and ends near airport 2.
    ASSERT_GE(route.points.size(), 5u);
    ASSERT_NE(route.line(), nullptr);
    ASSERT_EQ(route.line()->childCount(), static_cast<int>(route.points.size()));
    for (size_t i = 0; i < route.points.size(); ++i) {
        EXPECT_LT(Vector3::Distance(route.line()->GetChild(static_cast<int>(i))->position(), route.points[i]), 1e-4f);
        if (i > 0) {
            EXPECT_GT(Vector3::Distance(route.points[i], route.points[i - 1]), 1.2f) << i;
        }
    }
    EXPECT_NEAR(route.points.front().y, -1.0f, 1e-3f);
    EXPECT_LT(Vector3::Distance(route.points.front(), PointOf(1)), 1.0f);
    EXPECT_LT(Vector3::Distance(route.points.back(), PointOf(2)), 1.3f);
    EXPECT_FALSE(Player().canDraw);
    EXPECT_TRUE(Player().posList.empty());
    EXPECT_EQ(Player().line, nullptr);
}

// A quick flick covers most of its way between the last held frame and the
// release: the path still reaches the destination airport, where its plane
// lands, and every point keeps its dot.
TEST_F(PlayerMgrTest, AFlickEndsItsPathAtTheDestinationAirport) {
    RouteView();
    Frames(40);  // the airports bought in the set-up have grown to their full size
    struct Case {
        const char* what;
        int to;
        Vector3 releaseOffset;  // from the airport's landing point
        bool endsOnLandingPoint;
    };
    const Case cases[] = {
        {"released on the airport", 2, {}, false},
        {"released at the edge of the airport", 3, {2.5f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const Vector2 a = ScreenOf(1), b = Screen(PointOf(c.to) + c.releaseOffset);
        Pointer(Ptr::Down, a);
        Pointer(Ptr::Move, Vector2::LerpUnclamped(a, b, 0.2f));
        Pointer(Ptr::Up, b);
        ASSERT_FALSE(Routes(1).empty()) << c.what;
        const LineProxy& route = *Routes(1).back();
        ASSERT_EQ(route.finishIndex, c.to) << c.what;
        EXPECT_LT(Vector3::Distance(route.points.back(), PointOf(c.to)), c.endsOnLandingPoint ? 1e-5f : 1.2f)
            << c.what;
        ASSERT_EQ(route.line()->childCount(), static_cast<int>(route.points.size())) << c.what;
        for (size_t i = 0; i < route.points.size(); ++i)
            EXPECT_LT(Vector3::Distance(route.line()->GetChild(static_cast<int>(i))->position(), route.points[i]), 1e-4f)
                << c.what << " " << i;
    }
}

TEST_F(PlayerMgrTest, GesturesThatDoNotDrawGoToTheCamera) {
    struct Case {
        const char* what;
        bool routeView;
        bool onAirport;
        int guide;
        size_t downs;
    };
    const Case cases[] = {
        {"empty map, route view", true, false, 3, 1},
        {"airport, upgrade view", false, true, 3, 1},
        {"airport, route view, tutorial step 1", true, true, 1, 0},
        {"empty map, tutorial step 0", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        GuideMgr::Instance().SetGuideIndex(c.guide);
        if (c.routeView) RouteView();
        else if (CameraMgr::Instance().viewType() == ViewType::Line) Send::SendMsg(SendType::ChangeView);
        posts.clear();
        const Vector2 from = c.onAirport ? ScreenOf(1) : Screen(PointOf(1) + Vector3{0, 0, -12});
        Gesture(from, from + Vector2{60, 80}, 5);
        // The press frame drags too: one CtrlDrag per frame the button is held.
        EXPECT_EQ(PostsNamed("CtrlDown"), c.downs) << c.what;
        EXPECT_EQ(PostsNamed("CtrlDrag"), 6u) << c.what;
        EXPECT_EQ(PostsNamed("CtrlUp"), 1u) << c.what;
        EXPECT_EQ(PostsNamed("AddLine"), 0u) << c.what;
        EXPECT_EQ(ActiveDots(), 0u) << c.what;
        EXPECT_TRUE(Routes(1).empty()) << c.what;
    }
}

TEST_F(PlayerMgrTest, DotsNeedMoreThanTheirSpacing) {
    RouteView();
    const Vector3 start = PointOf(1);
    const Vector3 p0 = start + Vector3{0, 0, 4};
    Player().OnCtrlDown(ScreenOf(1));
    ASSERT_TRUE(Player().canDraw);
    Player().OnCtrlDrag(Screen({p0.x, -1.0f, p0.z}));
    ASSERT_EQ(Player().posList.size(), 1u);
    Player().OnCtrlDrag(Screen({p0.x + 1.0f, -1.0f, p0.z}));
    EXPECT_EQ(Player().posList.size(), 1u);
    EXPECT_EQ(Player().line->childCount(), 1);
    Player().OnCtrlDrag(Screen({p0.x + 1.3f, -1.0f, p0.z}));
    EXPECT_EQ(Player().posList.size(), 2u);
    EXPECT_EQ(Player().line->childCount(), 2);
    EXPECT_NEAR(Player().posList[1].x - Player().posList[0].x, 1.3f, 0.02f);
    Player().ClearPos();
}

TEST_F(PlayerMgrTest, RedrawingAConnectionTheOtherWayKeepsTheRouteAndReversesThePath) {
    RouteView();
    DrawRoute(1, 3);
    ASSERT_EQ(Routes(1).size(), 1u);
    const LineProxy* route = Routes(1)[0].get();
    posts.clear();

    // Back from 3 to 1 along a bend.
    const Vector2 a = ScreenOf(3), b = ScreenOf(1);
    const Vector2 bend = (a + b) * 0.5f + Vector2{120, 0};
    Pointer(Ptr::Down, a);
    for (int i = 1; i <= 10; ++i) Pointer(Ptr::Move, Vector2::LerpUnclamped(a, bend, float(i) / 10.0f));
    for (int i = 1; i <= 10; ++i) Pointer(Ptr::Move, Vector2::LerpUnclamped(bend, b, float(i) / 10.0f));
    std::vector<Vector3> drawn = Player().posList;
    Pointer(Ptr::Up, b);

    ASSERT_EQ(Routes(1).size(), 1u);
    EXPECT_EQ(Routes(1)[0].get(), route);
    EXPECT_EQ(route->startIndex, 1);
    EXPECT_EQ(route->finishIndex, 3);
    std::reverse(drawn.begin(), drawn.end());
    ASSERT_EQ(route->points.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_LT(Vector3::Distance(route->points[i], drawn[i]), 1e-5f) << i;
    // The income follows the new path (the old track also announces its removal).
    EXPECT_GE(PostsNamed("RefreshIncome"), 1u);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), route->GetIncome());
    EXPECT_EQ(PostsNamed("AddLine"), 0u);
    // The new path is in the store at once.
    const auto saved = LocalSave::GetList<LineProxy>("Area_1_LINE_LIST");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].points, route->points);
}

TEST_F(PlayerMgrTest, ReleasesThatMakeNoRouteGiveTheDotsBack) {
    Area(2).UnlockAll();
    ASSERT_EQ(Airport(6).State(), UnlockState::Unlock);
    struct Case {
        const char* what;
        int from;
        Vector3 releaseOffset;  // from airport `to`
        int to;
        const char* tip;
    };
    const Case cases[] = {
        {"empty map", 1, {0, 0, -14}, 1, nullptr},
        {"the start airport", 1, {}, 1, nullptr},
        {"another area's airport", 3, {}, 6, nullptr},
    };
    RouteView();
    for (const Case& c : cases) {
        posts.clear();
        Gesture(ScreenOf(c.from), Screen(PointOf(c.to) + c.releaseOffset));
        EXPECT_EQ(PostsNamed("AddLine"), 0u) << c.what;
        EXPECT_TRUE(Routes(1).empty()) << c.what;
        EXPECT_TRUE(Routes(2).empty()) << c.what;
        // Every dot laid came back, and the line object with them (the same
        // one is taken again by the next drawing).
        EXPECT_EQ(ActiveDots(), 0u) << c.what;
        EXPECT_GE(ObjectPool::Instance().PooledCount("Dot(Clone)"), 1u) << c.what;
        EXPECT_EQ(ObjectPool::Instance().PooledCount("Line(Clone)"), 1u) << c.what;
        EXPECT_EQ(MsgTipWindow::ShownText(), std::nullopt) << c.what;
        EXPECT_TRUE(Player().posList.empty()) << c.what;
    }
}

TEST_F(PlayerMgrTest, AnAirportWaitingToBeBoughtRefusesTheRouteWithATip) {
    RouteView();
    ASSERT_EQ(Airport(4).State(), UnlockState::WaitToUnlock);
    DrawRoute(1, 4);
    EXPECT_EQ(MsgTipWindow::ShownText(), PlayerMgr::NOT_UNLOCKED_TIP);
    EXPECT_TRUE(Routes(1).empty());
    EXPECT_EQ(PostsNamed("AddLine"), 0u);
}

TEST_F(PlayerMgrTest, PointerIsIgnoredBehindMoreThanTwoWindows) {
    RouteView();
    auto& open = WindowMgr::Instance().openList;
    open = {"A", "B", "C"};
    DrawRoute(1, 2);
    EXPECT_EQ(PostsNamed("CtrlDown") + PostsNamed("CtrlDrag") + PostsNamed("CtrlUp"), 0u);
    EXPECT_FALSE(Player().canDraw);
    open = {"A", "B"};
    DrawRoute(1, 2);
    EXPECT_EQ(Routes(1).size(), 1u);
    open.clear();
}

TEST_F(PlayerMgrTest, ATapOnAnAirportInTheRouteViewShowsItsClearButton) {
    RouteView();
    AirportView& v = *WorldViewMgr::Instance().GetAirportView(1);
    ASSERT_NE(v.triggerProxy, nullptr);
    engine::GameObject* pop = v.clearUI->gameObject();

    // Pressed on the airport, released on the map: no tap.
    Pointer(Ptr::Down, ScreenOf(1));
    Pointer(Ptr::Up, Screen(PointOf(1) + Vector3{0, 0, -14}));
    EXPECT_FALSE(pop->activeSelf());

    Pointer(Ptr::Down, ScreenOf(1));
    Pointer(Ptr::Up, ScreenOf(1));
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_TRUE(Routes(1).empty());

    // Grown to its full size, it stands over the airport as a small card.
    Frames(20);
    EXPECT_FLOAT_EQ(v.clearUI->localScale().x, 1.0f);
    const engine::GameObject* btn = pop->Find("Image/btnClear");
    const auto* clear = btn ? btn->GetComponent<engine::RectTransform>() : nullptr;
    ASSERT_NE(clear, nullptr);
    const engine::Rect drawn = clear->GetScreenRect();
    EXPECT_GT(drawn.width, 40.0f);
    EXPECT_LT(drawn.width, 360.0f);
}

// A tap on a window that covers the airport is the window's: the airport
// behind it shows nothing.
TEST_F(PlayerMgrTest, ATapOnTheScreensUiOverAnAirportIsNoTapOnTheAirport) {
    RouteView();
    AirportView& v = *WorldViewMgr::Instance().GetAirportView(1);
    engine::GameObject* pop = v.clearUI->gameObject();
    // A full-screen dimming mask, as a modal window lays under itself.
    engine::GameObject* mask = engine::Engine::Get().scene().CreateGameObject("Mask");
    auto* rt = mask->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {720.0f, 1280.0f};
    mask->AddComponent<engine::Canvas>();
    mask->AddComponent<engine::Image>()->raycastTarget = true;
    Frames(1);

    Pointer(Ptr::Down, ScreenOf(1));
    Pointer(Ptr::Up, ScreenOf(1));
    EXPECT_FALSE(pop->activeSelf());

    mask->SetActive(false);
    Pointer(Ptr::Down, ScreenOf(1));
    Pointer(Ptr::Up, ScreenOf(1));
    EXPECT_TRUE(pop->activeSelf());
}

}  // namespace
