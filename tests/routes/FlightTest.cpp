// Planes on their routes: take-off timing, flight at 2.5 units per second,
// landing and payout, alternating directions, the collider coming on away
// from the origin, crashes between routes and the rebuilt routes of a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "core/LocalAssetMgr.h"
#include "core/ObjectPool.h"
#include "core/ScenarioHooks.h"
#include "core/ToolMgr.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"
#include "routes/RouteComponents.h"
#include "view/SkullProxy.h"
#include "world/WorldDump.h"

using engine::Vector3;

namespace {

int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

struct FlightTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        RegisterRouteComponents();
        AddArea(1, 1, 5, 1);
        AddCity(1, 10);
        Begin();
    }
    static void Begin() {
        ObjectPool::Instance().Init();
        Start();
    }

    // A straight path on the track height, a point every `step` units.
    static std::vector<Vector3> Straight(Vector3 from, Vector3 to, float step = 1.2f) {
        std::vector<Vector3> out;
        const float length = Vector3::Distance(from, to);
        const int n = static_cast<int>(length / step + 0.5f);
        for (int i = 0; i <= n; ++i) out.push_back(Vector3::Lerp(from, to, static_cast<float>(i) / n));
        return out;
    }
    // Draws a route as route drawing hands it over, with a dot on every point.
    static LineProxy* Draw(int from, int to, const std::vector<Vector3>& points) {
        engine::GameObject* line = ObjectPool::Instance().Get("Line");
        for (const Vector3& p : points) ObjectPool::Instance().Get("Dot", &line->transform())->transform().SetPosition(p);
        auto route = std::make_unique<LineProxy>(points, &Airport(from), &Airport(to), &line->transform());
        LineProxy* raw = route.get();
        Send::Post(SendType::AddLine, 1, route.release());
        return raw;
    }
    static std::vector<PlaneProxy*> Planes(const LineProxy& route) {
        std::vector<PlaneProxy*> out;
        for (const auto& [line, list] : route.linePlaneDic()) out.insert(out.end(), list.begin(), list.end());
        return out;
    }
    static PlaneProxy* OnlyPlane(const LineProxy& route) {
        auto planes = Planes(route);
        return planes.size() == 1 ? planes[0] : nullptr;
    }
    // Every dot of the route's current line wears `material`.
    static bool TrackIs(const LineProxy& route, std::string_view material) {
        const engine::Material* m = LocalAssetMgr::Instance().Load_Material(material);
        if (!route.line() || route.line()->childCount() == 0) return false;
        for (int k = 0; k < route.line()->childCount(); ++k)
            if (route.line()->GetChild(k)->gameObject()->GetComponent<engine::Renderer>()->material() != m)
                return false;
        return true;
    }
    static engine::GameObject* Pooled(const std::string& name) {
        return ObjectPool::Instance().GetTrans()->gameObject()->Find(name + "(Clone)");
    }
};

}  // namespace

TEST_F(FlightTest, APlaneTakesOffAfterHalfASecondLandsWithinSixUnitsAndPaysOnce) {
    // 30 units in 25 legs, ending on the finish airport's side.
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {30, -1, 0}));
    const double gain = Airport(2).GetGain();
    const float exp = Airport(2).GetExp();
    const double gold = Gold();
    const float curExp = GradeMgr::Instance().CurExp();

    Frames(FramesFor(0.5f) - 1);
    EXPECT_TRUE(Planes(*route).empty());
    Frames(1);
    PlaneProxy* plane = OnlyPlane(*route);
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->isS2F());
    EXPECT_FALSE(route->isForward);  // the next one flies back
    EXPECT_EQ(plane->transform().Find("Plane")->localPosition().y, 5.0f);

    RegisterWorldDump();
    nlohmann::ordered_json dump;
    for (const auto& [name, section] : ScenarioHooks::DumpSections()) dump[name] = section();
    EXPECT_EQ(dump["planes"].dump(),
              R"([{"area":1,"start":1,"finish":2,"isS2F":true,"position":[0.0,-1.0,0.0]}])");

    // Halfway the plane is 15 units on: 2.5 units per second over the legs.
    Frames(FramesFor(6.0f));
    EXPECT_NEAR(plane->transform().position().x, 15.0f, 0.05f);
    // Within 6 units of the finish after (30 - 6) / 2.5 = 9.6 s.
    Frames(FramesFor(3.6f) - 2);
    EXPECT_FALSE(plane->isDowning());
    Frames(4);
    EXPECT_TRUE(plane->isDowning());
    EXPECT_FALSE(plane->gameObject()->GetComponent<engine::Collider>()->enabled());
    // The one-second landing, then the payout.
    Frames(FramesFor(1.0f) - 3);
    EXPECT_EQ(Gold(), gold);
    Frames(3);
    EXPECT_DOUBLE_EQ(Gold(), gold + gain);
    EXPECT_FLOAT_EQ(GradeMgr::Instance().CurExp(), curExp + exp);

    // The next plane goes at once, back from the finish, lower.
    PlaneProxy* back = OnlyPlane(*route);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isS2F());
    EXPECT_TRUE(route->isForward);
    EXPECT_NEAR(back->transform().position().x, 30.0f, 0.15f);  // at most a few frames out
    EXPECT_EQ(back->transform().Find("Plane")->localPosition().y, 4.0f);
    Frames(30);
    EXPECT_DOUBLE_EQ(Gold(), gold + gain);  // paid once
}

TEST_F(FlightTest, AnArrivalAtTheExperienceCapPaysCashOnly) {
    GradeMgr& grade = GradeMgr::Instance();
    grade.SetCurExp(grade.MaxExp());
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {10, -1, 0}));
    const double gold = Gold();
    Frames(FramesFor(0.5f + 4.0f / 2.5f + 1.0f) + 3);
    EXPECT_DOUBLE_EQ(Gold(), gold + Airport(2).GetGain());
    EXPECT_FLOAT_EQ(grade.CurExp(), grade.MaxExp());
    ASSERT_NE(OnlyPlane(*route), nullptr);
    EXPECT_FALSE(OnlyPlane(*route)->isS2F());
}

TEST_F(FlightTest, TheColliderComesOnFiveUnitsFromTheOrigin) {
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {30, -1, 0}));
    Frames(FramesFor(0.5f));
    PlaneProxy* plane = OnlyPlane(*route);
    ASSERT_NE(plane, nullptr);
    const engine::Collider* col = plane->gameObject()->GetComponent<engine::Collider>();
    Frames(FramesFor(1.9f));  // 4.75 units out
    EXPECT_TRUE(plane->isStarting());
    EXPECT_FALSE(col->enabled());
    Frames(FramesFor(0.2f));  // 5.25 units out
    EXPECT_FALSE(plane->isStarting());
    EXPECT_TRUE(col->enabled());
}

TEST_F(FlightTest, PlanesOfCrossingRoutesCrashUnpaidAndEachRouteSendsItsNextPlane) {
    // They cross 15 units out on both; on the way back they pass the crossing
    // 4 s apart.
    LineProxy* north = Draw(1, 2, Straight({0, -1, -15}, {0, -1, 25}));
    LineProxy* east = Draw(3, 4, Straight({-15, -1, 0}, {15, -1, 0}));
    const double gold = Gold();
    const float exp = GradeMgr::Instance().CurExp();
    Frames(FramesFor(0.5f));
    ASSERT_NE(OnlyPlane(*north), nullptr);
    ASSERT_NE(OnlyPlane(*east), nullptr);
    const std::vector<std::string> lost{"-" + ToolMgr::Instance().ACNum(OnlyPlane(*north)->gain),
                                        "-" + ToolMgr::Instance().ACNum(OnlyPlane(*east)->gain)};

    // They meet at the crossing 6 s after take-off.
    Frames(FramesFor(5.3f));
    EXPECT_TRUE(OnlyPlane(*north)->isS2F());
    Frames(FramesFor(0.7f));
    for (LineProxy* route : {north, east}) {
        PlaneProxy* next = OnlyPlane(*route);
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->isS2F());  // launched at once, back from the finish
        EXPECT_TRUE(TrackIs(*route, LineProxy::TRACK_RED));
    }
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(GradeMgr::Instance().CurExp(), exp);
    engine::GameObject* skull = Pooled("skull");
    ASSERT_NE(skull, nullptr);
    EXPECT_TRUE(skull->activeSelf());
    EXPECT_NEAR(skull->transform().position().y, 5.0f, 0.1f);  // 6 above the track
    // Each lost flight shows its negative gain.
    std::vector<std::string> labels;
    std::vector<float> labelX;
    for (const auto& child : ObjectPool::Instance().GetTrans()->gameObject()->children())
        if (child->name() == "FX_Gain(Clone)" && child->activeSelf()) {
            labels.push_back(child->GetComponentInChildren<engine::Text>(true)->text);
            labelX.push_back(child->transform().position().x);
        }
    // One to each side of the wreck, so both stay readable.
    ASSERT_EQ(labelX.size(), 2u);
    EXPECT_GT(std::abs(labelX[0] - labelX[1]), 4.5f);
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> expected = lost;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labels, expected);
    EXPECT_NE(Pooled("NukeExplosionFire"), nullptr);

    // Red for 5 s (the crash happened within the last half second).
    Frames(FramesFor(4.4f));
    EXPECT_TRUE(TrackIs(*north, LineProxy::TRACK_RED));
    Frames(FramesFor(0.7f));
    EXPECT_TRUE(TrackIs(*north, LineProxy::TRACK_BLUE));
    EXPECT_TRUE(TrackIs(*east, LineProxy::TRACK_BLUE));
    EXPECT_EQ(Gold(), gold);
}

TEST_F(FlightTest, PlanesOfOneRouteDoNotCrash) {
    // A second plane of the same route, flying towards the first: they meet
    // in the middle with both colliders on.
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {30, -1, 0}));
    Frames(FramesFor(0.5f));
    PlaneProxy* first = OnlyPlane(*route);
    ASSERT_NE(first, nullptr);
    engine::GameObject* go = ObjectPool::Instance().Get("Plane");
    PlaneProxy* second = go->GetComponent<PlaneProxy>();
    if (!second) second = go->AddComponent<PlaneProxy>();
    second->SetData(route, route->points, 1.0, 1.0f, false);
    Frames(FramesFor(6.1f));
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(first->isDestroy());
    EXPECT_FALSE(second->isDestroy());
    EXPECT_EQ(Pooled("skull"), nullptr);
    EXPECT_TRUE(TrackIs(*route, LineProxy::TRACK_BLUE));
}

TEST_F(FlightTest, ARestartRebuildsTheRouteAndItsFirstPlaneFliesFinishToStart) {
    Airport(2).SetState(UnlockState::Unlock);  // routes join owned airports
    Draw(1, 2, Straight({0, -1, 0}, {12, -1, 0}));
    Frames(FramesFor(2.0f));
    Send::SendMsg(SendType::SaveGame);

    engine::Engine::Get().Reset();
    Singletons::ResetAllForTests();
    Begin();
    ASSERT_EQ(Area(1).LineList().size(), 1u);
    LineProxy* route = Area(1).LineList()[0].get();
    ASSERT_NE(route->line(), nullptr);
    EXPECT_EQ(route->line()->childCount(), 11);
    EXPECT_NEAR(route->line()->GetChild(10)->position().x, 12.0f, 1e-4f);
    EXPECT_TRUE(TrackIs(*route, LineProxy::TRACK_BLUE));

    Frames(FramesFor(0.5f) - 1);
    EXPECT_TRUE(Planes(*route).empty());
    Frames(1);
    PlaneProxy* plane = OnlyPlane(*route);
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->isS2F());
    EXPECT_NEAR(plane->transform().position().x, 12.0f, 1e-4f);
    EXPECT_TRUE(route->isForward);
}

TEST_F(FlightTest, ClearingAnAirportUnderAFlightLetsItLandThenTakesTheTrack) {
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {12, -1, 0}));
    Frames(FramesFor(1.0f));
    ASSERT_NE(OnlyPlane(*route), nullptr);
    const double gold = Gold();
    const double gain = OnlyPlane(*route)->gain;
    Send::Post(SendType::ClearLine, 1, 2);
    EXPECT_TRUE(TrackIs(*route, LineProxy::TRACK_ASH));
    EXPECT_EQ(route->GetIncome(), 0.0);
    // A crash warning leaves a track that is going away grey.
    route->ChangeToRed(route->line());
    EXPECT_TRUE(TrackIs(*route, LineProxy::TRACK_ASH));
    Frames(FramesFor(6.0f / 2.5f + 1.0f) + 3);
    EXPECT_DOUBLE_EQ(Gold(), gold + gain);
    EXPECT_EQ(route->line()->childCount(), 0);
    EXPECT_TRUE(Planes(*route).empty());
    EXPECT_EQ(World().SecondIncome(), 0.0);
    Frames(60);
    EXPECT_TRUE(Planes(*route).empty());
}

// A path that ends short of its airport (a flick drawn before the drawing
// reached the airport, or such a route read back from an old save): the plane
// lands from the end of its path and pays, so the route neither hangs on to
// its plane nor keeps a track that clearing cannot take.
TEST_F(FlightTest, APlaneWhosePathEndsShortOfItsAirportStillLandsPaysAndCanBeCleared) {
    engine::GameObject* far = engine::Engine::Get().scene().CreateGameObject("Airport2Point");
    far->transform().SetPosition({20, -1, 0});
    engine::GameObject* near = engine::Engine::Get().scene().CreateGameObject("Airport1Point");
    near->transform().SetPosition({0, -1, 0});
    LineProxy::SetAirportPointSource([&](int, int airport) { return &(airport == 2 ? far : near)->transform(); });
    struct Unset {
        ~Unset() { LineProxy::SetAirportPointSource(nullptr); }
    } unset;
    // 10 units of path towards an airport 20 units away.
    LineProxy* route = Draw(1, 2, Straight({0, -1, 0}, {10, -1, 0}));
    const double gold = Gold();
    const double gain = Airport(2).GetGain();
    // Half a second to take off, 4 s along the path, one frame to notice, 1 s landing.
    Frames(FramesFor(0.5f + 4.0f + 1.0f) + 4);
    EXPECT_DOUBLE_EQ(Gold(), gold + gain);
    PlaneProxy* back = OnlyPlane(*route);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isS2F());

    // Clearing while the next plane is on its way: it lands, then the track goes.
    Send::Post(SendType::ClearLine, 1, 2);
    Frames(FramesFor(4.0f + 1.0f) + 4);
    EXPECT_TRUE(Planes(*route).empty());
    EXPECT_EQ(route->line()->childCount(), 0);
    EXPECT_FALSE(route->isFlying());
    EXPECT_EQ(World().SecondIncome(), 0.0);

    // Drawn again, it flies again at once.
    engine::GameObject* line = ObjectPool::Instance().Get("Line");
    route->SetLineChange(Straight({0, -1, 0}, {20, -1, 0}), &line->transform(), true);
    ASSERT_NE(OnlyPlane(*route), nullptr);
    EXPECT_TRUE(OnlyPlane(*route)->isS2F());
}
