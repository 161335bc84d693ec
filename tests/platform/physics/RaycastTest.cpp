/*
 * Checks Physics::Raycast against scenes built with the fixture's sphere and box helpers. Most
 * tests follow one pattern: place colliders at known spots, cast a ray, then compare the object
 * hit, or the distance, point and normal, with values worked out by hand. Tables of cases run
 * through a shared loop, and those that build a new scene per case reset the engine first so that
 * earlier colliders cannot be hit. The last test loads colliders from JSON fields and casts at the
 * instantiated copy.
 */
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

using RaycastTest = PhysicsFixture;

// Starts at the origin with a unit direction along z, so the distance of a hit equals its z
// coordinate.
const Ray kAlongZ{Vector3{0, 0, 0}, Vector3{0, 0, 1}};

// Folds a miss into the name "none", so one string comparison covers both outcomes and a failure
// shows what was hit. No test object may therefore be called "none".
std::string HitName(const Ray& ray, uint32_t mask, float maxDistance = Physics::kInfinity, bool hitTriggers = true) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, mask, maxDistance, &hit, hitTriggers)) return "none";
    return hit.gameObject()->name();
}

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(RaycastTest, HitsTheNearestOfSeveralWhateverTheirOrder) {
    // The farthest object is added first, so returning the first collider found would fail. On the
    // ray the surfaces lie at z = 4 (near), 9 (middle) and 14 (far); "beside" spans x from 4 to 6
    // and is not touched.
    AddSphere("far", {0, 0, 15}, 1);
    GameObject* near = AddSphere("near", {0, 0, 5}, 1);
    AddBox("middle", {0, 0, 10}, {2, 2, 2});
    AddSphere("beside", {5, 0, 2}, 1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, Physics::kAllLayers, Physics::kInfinity, &hit));
    EXPECT_EQ(hit.gameObject(), near);
    EXPECT_EQ(hit.collider, near->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.transform, &near->transform());
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    ExpectNear(hit.point, {0, 0, 4});
    ExpectNear(hit.normal, {0, 0, -1});

    // With near disabled, the box face at 9 is the closest one left, ahead of the far sphere at
    // 14.
    near->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers), "middle");
}

TEST_F(RaycastTest, LayerMaskSelectsColliders) {
    AddSphere("onAirport", {0, 0, 5}, 1, false, 8);
    AddSphere("onMap", {0, 0, 10}, 1, false, 9);
    struct Case {
        uint32_t mask;
        const char* expected;
    };
    // The mask has to be applied before the nearest hit is chosen: with layer 9 alone, "onMap" is
    // found although "onAirport" stands in front of it. A mask of zero selects nothing.
    const Case cases[] = {
        {Physics::kAllLayers, "onAirport"},
        {Layers::MaskOf(9), "onMap"},
        {Layers::MaskOf(8) | Layers::MaskOf(9), "onAirport"},
        {Layers::MaskOf(0) | Layers::MaskOf(10), "none"},
        {0u, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(kAlongZ, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(RaycastTest, MaxDistanceBoundsTheHit) {
    AddSphere("ball", {0, 0, 10}, 1);  // surface at 9
    struct Case {
        float maxDistance;
        const char* expected;
    };
    // The limit is inclusive: 9.0 reaches the surface at exactly 9, while 8.99 stops short. A
    // negative limit is a plain miss.
    const Case cases[] = {{0.0f, "none"}, {8.99f, "none"}, {9.0f, "ball"}, {9.5f, "ball"},
                          {Physics::kInfinity, "ball"}, {-1.0f, "none"}};
    for (const Case& c : cases)
        EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers, c.maxDistance), c.expected) << "max " << c.maxDistance;
}

TEST_F(RaycastTest, SwitchedOffCollidersAreIgnored) {
    struct Case {
        const char* name;
        std::function<void(RaycastTest&, GameObject* near, GameObject* parent)> switchOff;
        std::function<void(GameObject* near, GameObject* parent)> switchOn;  // empty: cannot come back
    };
    const Case cases[] = {
        {"collider disabled",
         [](RaycastTest&, GameObject* n, GameObject*) { n->GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject* n, GameObject*) { n->GetComponent<Collider>()->SetEnabled(true); }},
        {"object inactive", [](RaycastTest&, GameObject* n, GameObject*) { n->SetActive(false); },
         [](GameObject* n, GameObject*) { n->SetActive(true); }},
        {"parent inactive", [](RaycastTest&, GameObject*, GameObject* p) { p->SetActive(false); },
         [](GameObject*, GameObject* p) { p->SetActive(true); }},
        {"object destroyed, same frame", [](RaycastTest& t, GameObject* n, GameObject*) { t.scene().Destroy(n); }, {}},
        {"collider destroyed, same frame",
         [](RaycastTest& t, GameObject* n, GameObject*) { t.scene().Destroy(n->GetComponent<Collider>()); }, {}},
        {"object destroyed and freed",
         [](RaycastTest& t, GameObject* n, GameObject*) {
             // Destroy alone leaves the object to be freed later, and the Step carries that out.
             // The cases above skip the Step, so they check that a collider waiting to be freed is
             // already ignored.
             t.scene().Destroy(n);
             t.Step();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before anything is built: it clears the objects of the previous case, whose
        // "far" sphere would otherwise still be in the scene.
        Engine::Get().Reset();
        GameObject* parent = scene().CreateGameObject("parent");
        GameObject* near = AddSphere("near", {0, 0, 5}, 1, false, 0, &parent->transform());
        AddSphere("far", {0, 0, 10}, 1);
        // Shows that "near" is hit while switched on; without this, finding "far" below would
        // prove nothing.
        ASSERT_EQ(HitName(kAlongZ, Physics::kAllLayers), "near");
        c.switchOff(*this, near, parent);
        EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers), "far");
        // An empty std::function tests as false, and calling it would throw, so the destroyed
        // cases stop here.
        if (c.switchOn) {
            c.switchOn(near, parent);
            EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers), "near");
        }
    }
}

TEST_F(RaycastTest, HitsTheWorldSpaceShape) {
    // Serves the box turned 45 degrees. Its outline is |x| + |z| = r2, so at z = 0.5 the ray meets
    // it at x = 0.5 - r2, which is 5.5 - r2 from the start at x = -5. Dividing by r2 also gives
    // the diagonal normal unit length.
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::function<void(RaycastTest&)> build;
        Ray ray;
        float distance;
        Vector3 normal;
    };
    // Distances are start to centre less the reach of the shape. The moved sphere gives 10 - 2 - 1
    // = 7. The mirrored one uses the size of its scale without the sign, 10 - 2 = 8. The flat box
    // has no thickness, yet it must still be hit from above with an upward normal.
    const Case cases[] = {
        {"sphere", [](RaycastTest& t) { t.AddSphere("s", {0, 0, 10}, 1); }, kAlongZ, 9.0f, {0, 0, -1}},
        {"sphere with a local centre",
         [](RaycastTest& t) { t.AddSphere("s", {0, 0, 10}, 1)->GetComponent<SphereCollider>()->SetCenter({0, 0, -2}); },
         kAlongZ, 7.0f, {0, 0, -1}},
        {"sphere radius takes the largest scale",
         [](RaycastTest& t) {
             GameObject* p = t.scene().CreateGameObject("p");
             // The stretch is along y, across the ray, yet the sphere stays round and grows in all
             // directions: radius 3, so the hit is at 10 - 3 = 7.
             p->transform().SetLocalScale({1, 3, 1});
             t.AddSphere("s", {0, 0, 10}, 1, false, 0, &p->transform());
         },
         kAlongZ, 7.0f, {0, 0, -1}},
        {"sphere with a mirrored scale",
         [](RaycastTest& t) { t.AddSphere("s", {0, 0, 10}, 1)->transform().SetLocalScale({-2, 1, 1}); }, kAlongZ, 8.0f,
         {0, 0, -1}},
        {"box", [](RaycastTest& t) { t.AddBox("b", {0, 0, 10}, {2, 2, 2}); }, kAlongZ, 9.0f, {0, 0, -1}},
        {"box turned 45 degrees about y", [](RaycastTest& t) { t.AddBox("b", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}); },
         Ray{{-5, 0, 0.5f}, {1, 0, 0}}, 5.5f - r2, Vector3{-1, 0, 1} / r2},
        {"box stretched by its parent",
         [](RaycastTest& t) {
             GameObject* p = t.scene().CreateGameObject("p");
             // Unlike a sphere, a box scales per axis: half of 1 times 4 is 2, so the near face is
             // at z = 8. The centre stays at 10 because the builder sets a world position.
             p->transform().SetLocalScale({1, 1, 4});
             t.AddBox("b", {0, 0, 10}, {1, 1, 1}, {}, false, 0, &p->transform());
         },
         kAlongZ, 8.0f, {0, 0, -1}},
        {"box centre turned with its parent",
         [](RaycastTest& t) {
             GameObject* p = t.scene().CreateGameObject("p");
             // The box is turned to the same world angle as its parent, not a further 90 degrees.
             // Its centre lands at (3, 0, 0) and its near face at z = -0.5, which is 4.5 from the
             // ray's start at z = -5.
             p->transform().SetEulerAngles({0, 90, 0});
             t.AddBox("b", {0, 0, 0}, {1, 1, 1}, {0, 90, 0}, false, 0, &p->transform())
                 ->GetComponent<BoxCollider>()
                 ->SetCenter({0, 0, 3});  // local +z of a 90-degree turn is world +x
         },
         Ray{{3, 0, -5}, {0, 0, 1}}, 4.5f, {0, 0, -1}},
        {"flat box as a ground plane", [](RaycastTest& t) { t.AddBox("ground", {0, 0, 0}, {100, 0, 100}); },
         Ray{{3, 10, 4}, {0, -1, 0}}, 10.0f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        c.build(*this);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, Physics::kAllLayers, Physics::kInfinity, &hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // Takes the expected point from the ray itself, which works because the directions in the
        // table have unit length.
        ExpectNear(hit.point, c.ray.GetPoint(c.distance));
        ExpectNear(hit.normal, c.normal);
    }
}

TEST_F(RaycastTest, MissesBesideAndBehind) {
    AddBox("turned", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    AddSphere("ball", {0, 0, 10}, 1);
    // At (0.9, 0.9) the sum 1.8 exceeds the turned box's limit of about 1.41, while an unturned
    // box reaches to 1 on each axis and would be hit. The ray without direction starts inside the
    // turned box and must still miss.
    const Ray cases[] = {
        Ray{{0.9f, 5, 0.9f}, {0, -1, 0}},  // inside an unturned box's outline, outside the turned one
        Ray{{0, 0, 12}, {0, 0, 1}},        // everything behind the origin
        Ray{{1.01f, -5, 10}, {0, 1, 0}},   // grazing past the ball
        Ray{{0, 0, 0}, {0, 0, 0}},         // no direction
    };
    for (const Ray& r : cases)
        EXPECT_FALSE(Physics::Raycast(r, Physics::kAllLayers)) << r.origin.x << "," << r.origin.y << "," << r.origin.z;
}

TEST_F(RaycastTest, RayStartingInsideHitsAtDistanceZero) {
    struct Case {
        const char* name;
        std::function<void(RaycastTest&)> build;
    };
    const Case cases[] = {
        {"sphere", [](RaycastTest& t) { t.AddSphere("s", {0, 0, 0}, 2); }},
        {"turned box", [](RaycastTest& t) { t.AddBox("b", {0, 0, 0}, {4, 4, 4}, {30, 20, 10}); }},
    };
    // Starts off centre but inside both shapes, so there is no surface in front to measure to. The
    // hit is then reported at the origin of the ray with a normal that points against its
    // direction.
    const Ray ray{{0.5f, 0, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        c.build(*this);
        // Also lies on the ray, with its surface at z = 4, so skipping the shape around the origin
        // would return this one.
        AddSphere("ahead", {0.5f, 0, 5}, 1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(ray, Physics::kAllLayers, 100.0f, &hit));
        EXPECT_NE(hit.gameObject()->name(), "ahead");
        EXPECT_EQ(hit.distance, 0.0f);
        ExpectNear(hit.point, ray.origin);
        ExpectNear(hit.normal, {0, 0, -1});
    }
}

TEST_F(RaycastTest, TriggersAreHitUnlessExcluded) {
    AddSphere("trigger", {0, 0, 5}, 1, true);
    AddSphere("solid", {0, 0, 10}, 1, false);
    // Triggers count by default, so the nearer one at 4 wins. Passing false looks through it to
    // the solid sphere at 9.
    EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers), "trigger");
    EXPECT_EQ(HitName(kAlongZ, Physics::kAllLayers, Physics::kInfinity, false), "solid");
}

TEST_F(RaycastTest, CollidersLoadFromPrefabFields) {
    // The template is owned by this test and is not in the scene; Instantiate below makes the
    // object that the rays can hit.
    auto tmpl = std::make_unique<GameObject>("Airport");
    tmpl->SetLayer(8);
    auto sphere = ComponentRegistry::Get().Create("SphereCollider");
    auto box = ComponentRegistry::Get().Create("BoxCollider");
    ASSERT_TRUE(sphere && box);
    sphere->LoadFields(nlohmann::json::parse(R"({"center":[0,0,-2],"radius":1.5,"isTrigger":true})"));
    // BoxCollider has no use for "radius", and its value is not even a number. Loading must pass
    // over it and still take the other fields.
    box->LoadFields(nlohmann::json::parse(R"({"center":[0,0,20],"size":[4,4,4],"enabled":false,"radius":"x"})"));
    tmpl->AttachComponent(std::move(sphere));
    tmpl->AttachComponent(std::move(box));
    GameObject* go = scene().Instantiate(*tmpl);
    go->transform().SetPosition({0, 0, 10});

    auto* s = go->GetComponent<SphereCollider>();
    auto* b = go->GetComponent<BoxCollider>();
    EXPECT_TRUE(s->isTrigger());
    EXPECT_EQ(s->center(), Vector3(0, 0, -2));
    EXPECT_FLOAT_EQ(s->radius(), 1.5f);
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(b->size(), Vector3(4, 4, 4));
    // The collider reports the layer set on the template's object, so the layer came along with
    // the copy.
    EXPECT_EQ(b->layer(), 8);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, Layers::MaskOf(8), Physics::kInfinity, &hit));
    EXPECT_EQ(hit.collider, s);
    // The object is at z = 10, the local centre moves the sphere to 8, and the radius of 1.5 puts
    // its surface at 6.5.
    EXPECT_FLOAT_EQ(hit.distance, 6.5f);
    b->SetEnabled(true);
    // Starts at z = 25, past the sphere's far side at 9.5, so only the box, enabled a line
    // earlier, can be hit.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 25}, {0, 0, 1}}, Layers::MaskOf(8), Physics::kInfinity, &hit));
    EXPECT_EQ(hit.collider, b);  // centre (0, 0, 30), faces at z = 28
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
}
