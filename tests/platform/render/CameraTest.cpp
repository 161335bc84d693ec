/*
 * Checks the orthographic camera's conversions between world, viewport, screen and ray, and the
 * choice of the main camera. Several poses are pushed through each conversion and back, while a
 * straight-down camera gives values that can be worked out by hand. Pixel results rely on the 800
 * x 600 screen set by the fixture.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/math/Ray.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CamCase {
    const char* name;
    Vector3 pos;
    Vector3 euler;
    // Half the visible height in world units; the width follows from the screen's aspect ratio.
    float size;
};
// The poses go from no rotation to two combined angles, so a mistake in axis order or sign cannot
// cancel out in all of them.
const CamCase kCameras[] = {
    {"identity", {0, 0, -10}, {0, 0, 0}, 5},
    {"top-down", {3, 50, -7}, {90, 0, 0}, 10},
    {"map tilt", {0.8f, 44.2f, -29.2f}, {56.5f, 0, 0}, 30},
    {"tilted and turned", {-12, 30, 8}, {40, 35, 10}, 80},
};
}  // namespace

using CameraTest = RenderFixture;

TEST_F(CameraTest, WorldViewportAndScreenConversionsRoundTrip) {
    const Vector3 points[] = {{0, 0, 0}, {5, 0, -3}, {-20, 2, 14}, {1.5f, -4, 60}};
    for (const CamCase& c : kCameras) {
        // Leaves a single camera in the scene for each pass.
        Engine::Get().Reset();
        Camera* cam = MakeCamera(c.pos, c.euler, c.size);
        for (const Vector3& p : points) {
            const Vector3 vp = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(vp), p, 1e-3f, c.name);
            const Vector3 sp = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(sp), p, 1e-3f, c.name);
            ExpectNear(cam->ViewportToScreenPoint(vp), sp, 1e-3f, c.name);
            // The depth is the distance along the camera's forward.
            EXPECT_NEAR(vp.z, Vector3::Dot(p - cam->transform().position(), cam->transform().forward()), 1e-3f)
                << c.name;
        }
    }
}

TEST_F(CameraTest, TopDownViewportCornersAndCentre) {
    Camera* cam = TopDownCamera({4, 50, -2}, 10);  // 800 x 600: half width 13.33, half height 10
    const float halfW = 10.0f * 800.0f / 600.0f;
    // Viewport x and y run from 0 at the bottom left to 1 at the top right, and z is depth. World
    // z -12 is 10 below the camera's -2, so y is 0. Raising a point to height 10 only cuts its
    // depth from 50 to 40, as there is no perspective.
    struct Case { Vector3 world; Vector3 viewport; } cases[] = {
        {{4, 0, -2}, {0.5f, 0.5f, 50}},
        {{4 - halfW, 0, -12}, {0, 0, 50}},
        {{4 + halfW, 0, 8}, {1, 1, 50}},
        {{4, 10, 8}, {0.5f, 1, 40}},
    };
    for (const auto& k : cases) ExpectNear(cam->WorldToViewportPoint(k.world), k.viewport, 1e-4f, "viewport");
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 0}), {800, 600, 0}, 1e-4f, "screen corner");
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAlongForward) {
    for (const CamCase& c : kCameras) {
        Engine::Get().Reset();
        Camera* cam = MakeCamera(c.pos, c.euler, c.size);
        const Vector3 fwd = cam->transform().forward();
        // The centre, a corner and a point on the right edge.
        for (Vector3 s : {Vector3{400, 300, 0}, Vector3{0, 0, 0}, Vector3{800, 123, 0}}) {
            const Ray r = cam->ScreenPointToRay(s);
            ExpectNear(r.direction, fwd, 1e-4f, c.name);
            // The z of a screen point is its depth, so passing the near plane distance gives the
            // expected origin.
            ExpectNear(r.origin, cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane}), 1e-3f, c.name);
            // Every point of the ray projects back onto the same pixel.
            const Vector3 back = cam->WorldToScreenPoint(r.GetPoint(25.0f));
            EXPECT_NEAR(back.x, s.x, 1e-2f) << c.name;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << c.name;
        }
    }
    // Straight down from the centre of a top-down camera hits the ground under it.
    Engine::Get().Reset();
    Camera* cam = TopDownCamera({7, 50, 3});
    const Ray r = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(r.origin, {7, 50 - cam->nearClipPlane, 3}, 1e-4f, "origin");
    ExpectNear(r.direction, {0, -1, 0}, 1e-5f, "direction");
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    GameObject* a = scene().CreateGameObject("A");
    Camera* first = a->AddComponent<Camera>();
    // With no tagged camera present, an untagged one is accepted.
    EXPECT_EQ(Camera::main(), first);
    Camera* tagged = TopDownCamera();
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the component and, below, deactivating the object must each rule a camera out.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
