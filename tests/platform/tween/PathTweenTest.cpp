/*
 * Tests movement along a path at two levels. The first tests build a curve directly and check its
 * length and the points at given fractions of that length. The others start path tweens on scene
 * transforms, step the engine and compare positions with the waypoints, the curve's own length or
 * the expected facing. Timing is counted in frames, so a tween has to be created before the steps
 * that are meant to move it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/tween/PathCurve.h"
#include "platform/tween/Tween.h"
#include "TweenTestUtil.h"

using namespace engine;
using tweentest::Near;

namespace {

const std::vector<Vector3> kZigZag{{5, 0, 5}, {10, 0, 0}, {15, 0, 5}, {20, 0, 0}};

struct PathFixture : tweentest::EngineFixture {
    // Positions of `t` after every frame of `tw`, until it ends.
    std::vector<Vector3> Record(Transform& t, Tweener tw, float dt, int maxFrames = 100000) {
        // The start position is not in the list, since the first entry is taken after the first
        // step. The frame limit ends the loop if the tween never does.
        std::vector<Vector3> out;
        for (int i = 0; i < maxFrames && tw.IsActive(); ++i) {
            Steps(1, dt);
            out.push_back(t.position());
        }
        return out;
    }
};

float PolylineLength(const std::vector<Vector3>& pts) {
    float sum = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) sum += Vector3::Distance(pts[i - 1], pts[i]);
    return sum;
}

}  // namespace

TEST(PathCurve, LinearPathIsWalkedByLength) {
    PathCurve c;
    c.Build({0, 0, 0}, {{0, 0, 0}, {3, 4, 0}, {3, 4, 5}}, PathType::Linear);
    EXPECT_EQ(c.points().size(), 3u);  // the repeated start is dropped
    EXPECT_NEAR(c.Length(), 10.0f, 1e-5f);
    // Both legs are 5 long, so fraction 0.25 is halfway along the first, and 0.8 is 8 units along,
    // which is 3 units into the second.
    EXPECT_TRUE(Near(c.Evaluate(0.25f), {1.5f, 2, 0}));
    EXPECT_TRUE(Near(c.Evaluate(0.5f), {3, 4, 0}));
    EXPECT_TRUE(Near(c.Evaluate(0.8f), {3, 4, 3}));
}

TEST(PathCurve, CurveThroughCirclePointsHasTheArcLength) {
    std::vector<Vector3> pts;
    for (int deg = 15; deg <= 90; deg += 15) {
        const float a = static_cast<float>(deg) * Mathf::Deg2Rad;
        pts.push_back({10.0f * std::cos(a), 0, 10.0f * std::sin(a)});
    }
    PathCurve c;
    c.Build({10, 0, 0}, pts, PathType::CatmullRom);
    // The start and six points 15 degrees apart span a quarter of a circle of radius 10, whose arc
    // is 10 * pi / 2, about 15.708.
    EXPECT_NEAR(c.Length(), 5.0f * Mathf::PI, 0.02f);
    EXPECT_EQ(c.Evaluate(0.0f), (Vector3{10, 0, 0}));
    EXPECT_EQ(c.Evaluate(1.0f), pts.back());
    // Halfway along is the 45 degree point.
    EXPECT_TRUE(Near(c.Evaluate(0.5f), pts[2], 0.02f));

    PathCurve straight;
    straight.Build({0, 0, 0}, {{2, 0, 0}, {4, 0, 0}, {6, 0, 0}}, PathType::CatmullRom);
    EXPECT_NEAR(straight.Length(), 6.0f, 1e-4f);
    EXPECT_TRUE(Near(straight.Evaluate(0.25f), {1.5f, 0, 0}, 1e-3f));
}

TEST_F(PathFixture, PathPassesEveryWaypointInOrderAndEndsAtTheLast) {
    Transform& t = scene().CreateGameObject("Mover")->transform();
    const float dt = 1.0f / 240.0f;
    Tweener tw = DOPath(t, kZigZag, 2.0f).SetEase(Ease::Linear);
    const std::vector<Vector3> trail = Record(t, tw, dt);
    ASSERT_EQ(trail.size(), 480u);
    float maxStep = 0.0f;
    for (size_t i = 1; i < trail.size(); ++i) maxStep = std::max(maxStep, Vector3::Distance(trail[i - 1], trail[i]));
    size_t lastIndex = 0;
    for (const Vector3& w : kZigZag) {
        size_t best = 0;
        for (size_t i = 1; i < trail.size(); ++i)
            if (Vector3::Distance(trail[i], w) < Vector3::Distance(trail[best], w)) best = i;
        // A waypoint on the path falls between two recorded positions, so the nearest one is about
        // a frame's travel away at most. The longest step therefore serves as the tolerance.
        EXPECT_LE(Vector3::Distance(trail[best], w), maxStep) << w.x;
        // The nearest positions must not go backwards in time, or the waypoints were passed out of
        // order.
        EXPECT_GE(best, lastIndex) << w.x;
        lastIndex = best;
    }
    EXPECT_EQ(trail.back(), kZigZag.back());
    // A smooth curve is longer than the straight legs between the same points.
    EXPECT_GT(PolylineLength(trail), PolylineLength({{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {15, 0, 5}, {20, 0, 0}}));
}

TEST_F(PathFixture, SpeedBasedPathTakesLengthOverSpeedAtConstantSpeed) {
    Transform& t = scene().CreateGameObject("Mover")->transform();
    t.SetPosition({0, 1, 0});
    const float speed = 8.0f;
    const float dt = 1.0f / 120.0f;
    PathCurve expected;
    expected.Build({0, 1, 0}, kZigZag, PathType::CatmullRom);

    Tweener tw = DOPath(t, kZigZag, speed).SetSpeedBased().SetEase(Ease::Linear);
    std::vector<Vector3> trail{t.position()};
    for (const Vector3& p : Record(t, tw, dt)) trail.push_back(p);
    const float seconds = static_cast<float>(trail.size() - 1) * dt;
    // With SetSpeedBased the tween's third argument is a speed, so the time is length / speed. The
    // tween ends on a whole frame, hence the tolerance of one dt.
    EXPECT_NEAR(seconds, expected.Length() / speed, dt);
    EXPECT_NEAR(PolylineLength(trail), expected.Length(), expected.Length() * 0.01f);
    // The last step is left out, because the final frame may cover just the rest of the path.
    for (size_t i = 1; i + 1 < trail.size(); ++i)
        EXPECT_NEAR(Vector3::Distance(trail[i - 1], trail[i]), speed * dt, speed * dt * 0.05f) << i;
}

TEST_F(PathFixture, LookAheadFacesAlongThePath) {
    Transform& t = scene().CreateGameObject("Plane")->transform();
    Tweener tw = DOPath(t, {{10, 0, 0}, {10, 0, 10}}, 2.0f, PathType::Linear).SetEase(Ease::Linear).SetLookAhead(0.02f);
    Steps(10);
    // Ten of the 120 frames bring it about 1.67 units into a path of 20, still on the first leg
    // along +x.
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}, 1e-3f));
    Steps(200);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(Near(t.forward(), {0, 0, 1}, 1e-3f));
}

TEST_F(PathFixture, LocalPathRunsInTheParentsSpace) {
    Transform& parent = scene().CreateGameObject("Hud")->transform();
    parent.SetPosition({100, 0, 0});
    Transform& t = scene().CreateGameObject("Pickup", &parent)->transform();
    t.SetLocalPosition({4, -1, 99});
    const std::vector<Vector3> pts{{3, 1, 99}, {1, -1, 100}, {-2, 2, 99}};
    bool done = false;
    DOLocalPath(t, pts, 4.0f).SetEase(Ease::InOutQuad).OnComplete([&] { done = true; });
    Steps(240);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition(), pts.back());
    // The parent is moved but neither turned nor scaled, so the world position is the local one
    // plus the parent's.
    EXPECT_TRUE(Near(t.position(), pts.back() + Vector3{100, 0, 0}));
}
