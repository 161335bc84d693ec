/*
 * Builds small scenes in code, runs the world render pass over them and checks the draw list it
 * fills: vertex positions, colours, indices and commands, plus the frame's statistics and draw
 * order. A typical test makes a camera, adds renderers, calls RenderWorld and then reads `list`,
 * which holds just the latest frame. Table-driven tests reset the engine before each case, so
 * object pointers from one case must not be carried into the next. Expected pixels assume an 800 x
 * 600 screen with the world origin at (400, 300) for the top-down camera, x to the right and world
 * z upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/scene/ComponentRegistry.h"

#include <nlohmann/json.hpp>

using namespace engine;
using rendertest::RenderFixture;

namespace {
// Counted in vertices, so it is also the index of the first vertex that belongs to the scene
// itself.
constexpr size_t kBackground = 4;         // the background quad comes first
// Two triangles. Index checks subtract this or start from it.
constexpr size_t kBackgroundIndices = 6;
constexpr float kPpu = 30.0f;      // 600 px over 2 * orthographic size 10

// The z part of the 3D cross product. Its absolute value is twice the area of the triangle spanned
// by a and b, which the concave polygon test sums up.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

using WorldRenderTest = RenderFixture;

// The wanted pixels come from the camera's and the transform's own point functions, so this test
// checks that the renderer agrees with them under turned objects and tilted cameras. The other
// tests pin down absolute numbers.
TEST_F(WorldRenderTest, QuadCornersLandWhereTheCameraProjectsThem) {
    struct Case {
        const char* name;
        Vector3 camPos, camEuler;
        Vector3 objPos, objEuler;
    } cases[] = {
        {"top-down", {0, 50, 0}, {90, 0, 0}, {2, 0, -1}, {0, 0, 0}},
        {"top-down, object turned", {3, 40, 2}, {90, 0, 0}, {1, 0, 1}, {0, 30, 0}},
        {"map tilt", {0.8f, 44.2f, -29.2f}, {56.5f, 0, 0}, {0, 0, 0}, {0, -45, 0}},
    };
    for (const Case& c : cases) {
        // Without a fresh scene the earlier cases' quads would still be drawn and the count of
        // eight vertices below would fail.
        Engine::Get().Reset();
        Camera* cam = MakeCamera(c.camPos, c.camEuler, 10);
        auto* quad = Add<ShapeRenderer>("Quad", c.objPos);
        quad->transform().SetEulerAngles(c.objEuler);
        quad->size = {2.0f, 1.0f};
        RenderWorld();
        // An ASSERT, because the loop below indexes the four vertices after the background.
        ASSERT_EQ(list.vertices.size(), kBackground + 4) << c.name;
        // Half of the 2 x 1 size on either side of the centre, in the ground plane. The order
        // matters: corner i is compared with vertex i, so it has to match the order in which the
        // quad is emitted.
        const Vector3 local[4] = {{-1, 0, -0.5f}, {1, 0, -0.5f}, {1, 0, 0.5f}, {-1, 0, 0.5f}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 want = cam->WorldToScreenPoint(quad->transform().TransformPoint(local[i]));
            const Vector2 got = list.vertices[kBackground + static_cast<size_t>(i)].pos;
            EXPECT_NEAR(got.x, want.x, 1e-2f) << c.name << " corner " << i;
            EXPECT_NEAR(got.y, want.y, 1e-2f) << c.name << " corner " << i;
        }
    }
}

// The view is 10 units high either side of the centre and 10 * 800 / 600 = 13.33 units wide. A
// quad centred at x = 13.6 therefore has its centre outside but still reaches into the picture and
// must be drawn, while one at x = 30 or z = -11 lies wholly outside.
TEST_F(WorldRenderTest, CullsByLayerMaskAndByScreenAndDepth) {
    struct Case {
        const char* name;
        int layer;
        Vector3 pos;
        // A renderer left out by its layer counts in neither number; `culled` is for those that
        // pass the mask but fall outside the view.
        int drawn, culled;
    } cases[] = {
        {"centre", 0, {0, 0, 0}, 1, 0},
        {"layer not drawn", 8, {0, 0, 0}, 0, 0},
        {"off the right edge", 0, {30, 0, 0}, 0, 1},
        {"below the bottom edge", 0, {0, 0, -11}, 0, 1},
        {"straddles the right edge", 0, {13.6f, 0, 0}, 1, 0},
        {"behind the camera", 0, {0, 60, 0}, 0, 1},
        {"beyond the far plane", 0, {0, -2000, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        Engine::Get().Reset();
        Camera* cam = TopDownCamera();
        // All layers but number 8, the one used by the "layer not drawn" case.
        cam->cullingMask = ~(1u << 8);
        auto* r = Add<ShapeRenderer>("S", c.pos);
        r->gameObject()->SetLayer(c.layer);
        RenderWorld();
        EXPECT_EQ(RenderStats::Last().renderersDrawn, c.drawn) << c.name;
        EXPECT_EQ(RenderStats::Last().renderersCulled, c.culled) << c.name;
        // Ties the statistics to the real output: a quad that is not drawn must leave no vertices
        // behind.
        EXPECT_EQ(list.vertices.size(), kBackground + 4u * static_cast<size_t>(c.drawn)) << c.name;
    }

    // Two more ways to be left out, checked together: a renderer that is itself disabled, and one
    // that is enabled but sits under an inactive parent.
    Engine::Get().Reset();
    TopDownCamera();
    auto* disabled = Add<ShapeRenderer>("Disabled");
    disabled->SetEnabled(false);
    GameObject* parent = scene().CreateGameObject("Parent");
    Add<ShapeRenderer>("Child", {}, &parent->transform());
    parent->SetActive(false);
    RenderWorld();
    EXPECT_EQ(RenderStats::Last().renderersDrawn, 0);
    EXPECT_EQ(list.vertices.size(), kBackground);
}

// Three keys decide the order, each used only when the one before it ties: sortingOrder ascending,
// then distance from the camera with the farthest first, then place in the hierarchy.
TEST_F(WorldRenderTest, PaintersOrderIsSortingOrderThenFarFirstThenHierarchy) {
    TopDownCamera();
    auto* a = Add<ShapeRenderer>("A", {0, 0, 0});
    a->sortingOrder = 1;
    auto* b = Add<ShapeRenderer>("B", {0, 0, 0});
    auto* c = Add<ShapeRenderer>("C", {0, -5, 0});  // 5 units further from the camera
    // Same order and depth as its parent C, so the hierarchy decides and the parent is painted
    // first.
    auto* d = Add<ShapeRenderer>("D", {0, -5, 0}, &c->transform());
    auto* f = Add<ShapeRenderer>("F", {0, 0, 0});
    auto* low = Add<ShapeRenderer>("Low", {0, 20, 0});  // nearest, but lowest order
    low->sortingOrder = -3;
    RenderWorld();
    // Low has order -3 and goes first although it is nearest. C and D share order 0 with B and F
    // but lie deeper, so they precede them. A was created first, yet its order of 1 puts it on
    // top.
    const std::vector<Renderer*> want{low, c, d, b, f, a};
    EXPECT_EQ(WorldRenderer::Get().lastDrawOrder(), want);

    // Moving the last sibling first changes only the tie between equals.
    f->transform().SetAsFirstSibling();
    RenderWorld();
    // F now precedes B, its equal in order and depth. It still comes after C and D, which are
    // farther away, even though it is the first root.
    const std::vector<Renderer*> moved{low, c, d, f, b, a};
    EXPECT_EQ(WorldRenderer::Get().lastDrawOrder(), moved);
}

// The world pass keeps the scene's renderers in hierarchy order between
// frames; every change to the scene between two frames must show in the next.
TEST_F(WorldRenderTest, TheDrawOrderFollowsEveryChangeToTheSceneBetweenFrames) {
    // The four renderers each case starts with. They share one position and sorting order, so
    // hierarchy order alone decides what is drawn first.
    struct World {
        ShapeRenderer *a, *b, *c, *d;
    };
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas convert to because they capture nothing; all
        // they need comes in as arguments. Renderers made by the change go into `extra`, where
        // `want` reaches them from index 4 on.
        void (*change)(Scene&, World&, std::vector<Renderer*>& extra);
        // Indices into {a, b, c, d, extra...} in the order expected after it.
        std::vector<int> want;
        // Creating, freeing, reparenting and reordering need a new gather. Switching off, changing
        // layer and an object marked as destroyed but not yet freed are expected to be handled
        // while drawing from the kept list.
        bool structural;  // whether the renderers must be gathered anew
    } cases[] = {
        {"nothing changed", [](Scene&, World&, std::vector<Renderer*>&) {}, {0, 1, 2, 3}, false},
        {"an object added",
         [](Scene& s, World&, std::vector<Renderer*>& extra) {
             extra.push_back(s.CreateGameObject("E")->AddComponent<ShapeRenderer>());
         },
         {0, 1, 2, 3, 4}, true},
        {"a renderer added to an object",
         [](Scene&, World& w, std::vector<Renderer*>& extra) {
             // A second renderer on object A belongs right behind A's first one, ahead of B, hence
             // the wanted order 0, 4, 1, 2, 3.
             extra.push_back(w.a->gameObject()->AddComponent<ShapeRenderer>());
         },
         {0, 4, 1, 2, 3}, true},
        {"an object destroyed, not yet freed",
         [](Scene& s, World& w, std::vector<Renderer*>&) { s.Destroy(w.c->gameObject()); }, {0, 1}, false},
        {"an object destroyed and freed",
         [](Scene& s, World& w, std::vector<Renderer*>&) {
             // Destroy only marks the object; FlushDestroyed frees it. The case above stops after
             // Destroy and must already hide the object, without a new gather.
             s.Destroy(w.b->gameObject());
             s.FlushDestroyed();
         },
         {0, 2, 3}, true},
        {"a renderer destroyed and freed",
         [](Scene& s, World& w, std::vector<Renderer*>&) {
             // Destroys the component alone: D's object stays in the hierarchy without a renderer.
             s.Destroy(w.d);
             s.FlushDestroyed();
         },
         {0, 1, 2}, true},
        {"a child moved under another parent",
         [](Scene&, World& w, std::vector<Renderer*>&) { w.d->transform().SetParent(&w.a->transform()); },
         {0, 3, 1, 2}, true},
        {"a child moved under a group with no renderer of its own",
         [](Scene& s, World& w, std::vector<Renderer*>&) {
             // The new group becomes the last root, so D is still drawn last and the order looks
             // untouched. The parent did change, though, so a new gather is still expected.
             w.d->transform().SetParent(&s.CreateGameObject("Group")->transform());
         },
         {0, 1, 2, 3}, true},
        {"a root moved first among its siblings",
         [](Scene&, World& w, std::vector<Renderer*>&) { w.c->transform().SetAsFirstSibling(); }, {2, 3, 0, 1},
         true},
        {"a parent switched off",
         [](Scene&, World& w, std::vector<Renderer*>&) { w.c->gameObject()->SetActive(false); }, {0, 1}, false},
        {"a renderer switched off", [](Scene&, World& w, std::vector<Renderer*>&) { w.d->SetEnabled(false); },
         {0, 1, 2}, false},
        {"an object moved to a layer not drawn",
         [](Scene&, World& w, std::vector<Renderer*>&) { w.a->gameObject()->SetLayer(8); }, {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        Engine::Get().Reset();
        TopDownCamera()->cullingMask = ~(1u << 8);
        World w;
        w.a = Add<ShapeRenderer>("A");
        w.b = Add<ShapeRenderer>("B");
        w.c = Add<ShapeRenderer>("C");
        // D is a child of C, which is why hiding or destroying C removes both from the wanted
        // order, and why moving C to the front gives 2, 3, 0, 1.
        w.d = Add<ShapeRenderer>("D", {}, &w.c->transform());
        // Two frames, so that the change meets a pass that has already settled on its kept list
        // and not one that is gathering for the first time.
        RenderWorld();
        RenderWorld();
        // Compared by difference below, so the counter's starting value does not matter.
        const uint64_t gathers = WorldRenderer::Get().gatherCount();
        std::vector<Renderer*> extra;
        c.change(scene(), w, extra);
        RenderWorld();
        // Must keep the order a, b, c, d and then the extras, since `want` holds indices into it.
        // Entries for freed renderers are never picked by those indices.
        std::vector<Renderer*> all{w.a, w.b, w.c, w.d};
        all.insert(all.end(), extra.begin(), extra.end());
        std::vector<Renderer*> want;
        for (int i : c.want) want.push_back(all[static_cast<size_t>(i)]);
        EXPECT_EQ(WorldRenderer::Get().lastDrawOrder(), want) << c.name;
        // Exactly one gather for a structural change and none otherwise. This catches both a stale
        // list and one that is rebuilt without need.
        EXPECT_EQ(WorldRenderer::Get().gatherCount() - gathers, c.structural ? 1u : 0u) << c.name;
    }
}

TEST_F(WorldRenderTest, CircleVerticesLieOnTheRimWithASaneCount) {
    // Zero segments means that the renderer picks the count from the circle's size. Those cases
    // must stay sorted by diameter, because each is compared with the one before it through
    // lastAuto.
    struct Case {
        int segments;
        float diameter;
    } cases[] = {{24, 2.0f}, {3, 1.0f}, {0, 0.2f}, {0, 2.0f}, {0, 8.0f}, {0, 19.0f}};
    int lastAuto = 0;
    for (const Case& c : cases) {
        Engine::Get().Reset();
        TopDownCamera();
        auto* circle = Add<ShapeRenderer>("Circle", {1, 0, 2});
        circle->shape = ShapeKind::Circle;
        circle->segments = c.segments;
        circle->size = {c.diameter, c.diameter};
        RenderWorld();
        const size_t n = list.vertices.size() - kBackground;
        if (c.segments > 0) {
            EXPECT_EQ(n, static_cast<size_t>(c.segments));
        } else {
            // The automatic count stays between 12 and 96, whatever the size.
            EXPECT_GE(n, 12u);
            EXPECT_LE(n, 96u);
            EXPECT_GE(static_cast<int>(n), lastAuto) << "a bigger circle never gets fewer segments";
            lastAuto = static_cast<int>(n);
        }
        // A fan over the rim points with no centre vertex needs n - 2 triangles: 24 segments give
        // 22 triangles and 66 indices.
        EXPECT_EQ(list.indices.size() - kBackgroundIndices, 3 * (n - 2)) << "a fan";
        // The circle stands at x = 1, z = 2, which is pixel (430, 360).
        const Vector2 centre{400 + 1 * kPpu, 300 + 2 * kPpu};
        // A diameter of 2 gives a radius of 30 pixels. The 19-unit circle reaches 2 + 9.5 = 11.5
        // units up, past the view's edge at 10, and its points must still lie on the rim: vertices
        // are not clipped to the screen.
        for (size_t i = kBackground; i < list.vertices.size(); ++i)
            EXPECT_NEAR((list.vertices[i].pos - centre).Magnitude(), c.diameter * 0.5f * kPpu, 1e-2f);
    }
    // Keeps the checks above from passing with a count that is stuck at the lower bound.
    EXPECT_GT(lastAuto, 12) << "large circles get more than the minimum";
}

// An outer and an inner point per segment make 32 vertices, and a quad of two triangles between
// neighbouring pairs makes 16 * 6 = 96 indices, the last quad closing the band.
TEST_F(WorldRenderTest, RingIsABandBetweenTwoRims) {
    TopDownCamera();
    auto* ring = Add<ShapeRenderer>("Ring");
    ring->shape = ShapeKind::Ring;
    ring->segments = 16;
    ring->size = {4, 4};
    // Measured inwards from the outer rim: size 4 gives an outer radius of 2, so the inner one is
    // 1.5, or 60 and 45 pixels.
    ring->ringThickness = 0.5f;
    RenderWorld();
    ASSERT_EQ(list.vertices.size(), kBackground + 32);
    EXPECT_EQ(list.indices.size() - kBackgroundIndices, 16u * 6u);
    for (size_t i = 0; i < 32; ++i) {
        const float r = (list.vertices[kBackground + i].pos - Vector2{400, 300}).Magnitude();
        EXPECT_NEAR(r, (i % 2 == 0 ? 2.0f : 1.5f) * kPpu, 1e-2f);  // outer, inner, outer, ...
    }
}

TEST_F(WorldRenderTest, RoundedRectVerticesLieOnItsEdgeOrCornerArcs) {
    TopDownCamera();
    auto* lot = Add<ShapeRenderer>("Lot");
    lot->shape = ShapeKind::RoundedRect;
    lot->size = {4, 2};
    lot->cornerRadius = 0.5f;
    RenderWorld();
    // Two points per corner would only cut the corners off; more than eight in all shows that the
    // arcs are subdivided.
    ASSERT_GT(list.vertices.size(), kBackground + 8);
    for (size_t i = kBackground; i < list.vertices.size(); ++i) {
        // Back from pixels to world units around the rectangle's centre: pixel (460, 300) becomes
        // (2, 0).
        const Vector2 p = (list.vertices[i].pos - Vector2{400, 300}) / kPpu;
        // The arc centre in the same quadrant as p; copysign takes the signs from the point.
        const Vector2 corner{std::copysign(1.5f, p.x), std::copysign(0.5f, p.y)};
        // The small tolerance also admits the points where an arc meets a side, such as (1.5, 1),
        // which is still 0.5 from (1.5, 0.5).
        const bool onArc = std::fabs(p.x) >= 1.5f - 1e-3f && std::fabs(p.y) >= 0.5f - 1e-3f;
        if (onArc)
            EXPECT_NEAR((p - corner).Magnitude(), 0.5f, 1e-3f) << i;
        else
            EXPECT_TRUE(std::fabs(std::fabs(p.x) - 2.0f) < 1e-3f || std::fabs(std::fabs(p.y) - 1.0f) < 1e-3f) << i;
    }
}

TEST_F(WorldRenderTest, PrefabFieldsConfigureTheRenderers) {
    // Created by type name and filled from JSON, as a component entry in a prefab would be.
    auto shape = ComponentRegistry::Get().Create("ShapeRenderer");
    ASSERT_NE(shape, nullptr);
    shape->LoadFields(nlohmann::json::parse(R"({"shape": "Polygon", "plane": "XY", "sortingOrder": 4,
        "color": "#FF000080", "outlineWidth": 0.1, "outlineColor": "#00FF00FF",
        "points": [[0, 0, 0], [2, 0, 0], [2, 1, 0], [0, 1, 0]]})"));
    auto* s = dynamic_cast<ShapeRenderer*>(shape.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shape, ShapeKind::Polygon);
    EXPECT_EQ(s->plane, ShapePlane::XY);
    EXPECT_EQ(s->sortingOrder, 4);
    // The digits are read as RRGGBBAA, so the trailing 80 is an alpha of 128.
    EXPECT_EQ(s->color, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(s->outlineColor, Color::FromBytes(0, 255, 0));
    EXPECT_EQ(s->points().size(), 4u);
    // Four points give two triangles, six indices. The points differ in x and y but all have z =
    // 0, so on the ground plane they would collapse to a line with no area.
    EXPECT_EQ(s->polygonTriangles().size(), 6u) << "triangulated in the XY plane";

    auto fx = ComponentRegistry::Get().Create("ParticleSystem");
    ASSERT_NE(fx, nullptr);
    fx->LoadFields(nlohmann::json::parse(R"({"burstCount": 12, "lifetime": [0.5, 0.8], "startSpeed": 3,
        "gravity": 9.8, "startColor": "#FFFF00FF", "loop": true})"));
    auto* p = dynamic_cast<ParticleSystem*>(fx.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->burstCount, 12);
    EXPECT_EQ(p->lifetime, (Vector2{0.5f, 0.8f}));
    // A single number fills both ends of the range, while `lifetime` above gives the two ends
    // apart.
    EXPECT_EQ(p->startSpeed, (Vector2{3, 3}));
    // The file holds a plain strength, which becomes a downward vector.
    EXPECT_EQ(p->gravity, (Vector3{0, -9.8f, 0}));
    EXPECT_EQ(p->endColor, p->startColor) << "colour over life defaults to constant";
    EXPECT_TRUE(p->loop);
    for (const char* type : {"SpriteRenderer", "WorldText", "PolylineRenderer", "Animator", "Camera"})
        EXPECT_TRUE(ComponentRegistry::Get().Has(type)) << type;
}

// Two checks work together: the triangle areas must add up to the area of the L, and no triangle's
// centre may lie in the missing quarter. The sum alone would not notice a triangle in the wrong
// place.
TEST_F(WorldRenderTest, ConcavePolygonIsCoveredExactlyByItsTriangles) {
    TopDownCamera();
    auto* poly = Add<ShapeRenderer>("Area");
    poly->shape = ShapeKind::Polygon;
    // An L: the 2 x 2 square without its top-right quarter (area 3), clockwise.
    poly->SetPoints({{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}});
    // A simple polygon of n points splits into n - 2 triangles, here four.
    ASSERT_EQ(poly->polygonTriangles().size(), 4u * 3u);
    RenderWorld();
    const auto& v = list.vertices;
    float area = 0.0f;
    ASSERT_EQ(list.indices.size(), kBackgroundIndices + 12);
    for (size_t t = kBackgroundIndices; t < list.indices.size(); t += 3) {
        const Vector2 p0 = v[list.indices[t]].pos, p1 = v[list.indices[t + 1]].pos, p2 = v[list.indices[t + 2]].pos;
        // The absolute value makes the sum independent of the triangles' winding.
        area += std::fabs(Cross(p1 - p0, p2 - p0)) * 0.5f;
        const Vector2 centroid = (p0 + p1 + p2) / 3.0f;
        const Vector2 world = (centroid - Vector2{400, 300}) / kPpu;
        EXPECT_FALSE(world.x > 1.0f && world.y > 1.0f) << "a triangle fills the cut-out corner";
    }
    // The sum is in square pixels; 30 * 30 = 900 of them make one square unit.
    EXPECT_NEAR(area / (kPpu * kPpu), 3.0f, 1e-3f);
}

TEST_F(WorldRenderTest, OutlineSurroundsTheShapeInItsOwnColour) {
    TopDownCamera();
    auto* quad = Add<ShapeRenderer>("Lot");
    quad->size = {2, 2};
    quad->color = {0, 1, 0, 1};
    quad->outlineWidth = 0.5f;
    quad->outlineColor = {1, 0, 0, 1};
    RenderWorld();
    // Four vertices for the fill, then an outer and an inner one for each of the four outline
    // corners. The fill comes first, so the outline is painted over it.
    ASSERT_EQ(list.vertices.size(), kBackground + 4 + 8);
    for (size_t i = kBackground; i < kBackground + 4; ++i) EXPECT_EQ(list.vertices[i].color, Color32::From(Color{0, 1, 0, 1}));
    // Steps over the inner points. The half size of 1 plus the outline width of 0.5 puts the outer
    // ones 1.5 units, or 45 pixels, from the centre.
    for (size_t i = kBackground + 4; i < list.vertices.size(); i += 2) {
        const DrawVertex& outer = list.vertices[i];
        EXPECT_EQ(outer.color, Color32::From(Color::Red()));
        // Mitred square corner: 1.5 units out on both axes.
        EXPECT_NEAR(std::fabs(outer.pos.x - 400), 1.5f * kPpu, 1e-2f);
        EXPECT_NEAR(std::fabs(outer.pos.y - 300), 1.5f * kPpu, 1e-2f);
    }
}

TEST_F(WorldRenderTest, ColourIsTintTimesMaterialWithAlpha) {
    TopDownCamera();
    Material track;
    track.name = "Track_Red";
    track.color = {1, 0.5f, 0.5f, 1};
    auto* dot = Add<ShapeRenderer>("Dot");
    dot->SetMaterial(&track);
    dot->color = {0.5f, 1, 1, 0.8f};
    dot->alpha = 0.5f;
    RenderWorld();
    ASSERT_EQ(list.vertices.size(), kBackground + 4);
    // Channel by channel: red 0.5 * 1, green and blue 1 * 0.5, and alpha 0.8 * 1 * 0.5 = 0.4,
    // because the separate `alpha` field multiplies in as well.
    EXPECT_EQ(list.vertices.back().color, Color32::From(Color{0.5f, 0.5f, 0.5f, 0.4f}));
    dot->alpha = 0.0f;  // fully faded: nothing to draw
    RenderWorld();
    EXPECT_EQ(list.vertices.size(), kBackground);
}

TEST_F(WorldRenderTest, SpriteQuadUsesTheSpriteSizeAndUvs) {
    TopDownCamera();
    Sprite plane;
    plane.id = 7;
    plane.width = 60;
    plane.height = 30;
    auto* sr = Add<SpriteRenderer>("Plane", {0, 0, 0});
    sr->SetSprite(&plane);
    // World size is pixels divided by this value: 60 / 30 = 2 wide and 30 / 30 = 1 high.
    sr->pixelsPerUnit = 30;  // 2 x 1 world units
    RenderWorld();
    ASSERT_EQ(list.vertices.size(), kBackground + 4);
    // The background and the sprite cannot share a command, since a command names the one sprite
    // it draws with.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].sprite, &plane);
    EXPECT_NEAR(list.vertices[kBackground].pos.x, 400 - 1 * kPpu, 1e-2f);
    EXPECT_NEAR(list.vertices[kBackground].pos.y, 300 - 0.5f * kPpu, 1e-2f);
    EXPECT_EQ(list.vertices[kBackground].uv, (Vector2{0, 1}));  // bottom-left of the image
    sr->flipX = true;
    RenderWorld();
    // Flipping swaps u from 0 to 1 at this corner and leaves v alone. In both cases v is 1 at the
    // bottom, because image rows count downwards.
    EXPECT_EQ(list.vertices[kBackground].uv, (Vector2{1, 1}));
    sr->SetSprite(nullptr);  // neither its own sprite nor a material's
    RenderWorld();
    EXPECT_EQ(list.vertices.size(), kBackground);
}

TEST_F(WorldRenderTest, WorldTextIsATextCommandAtTheProjectedPoint) {
    TopDownCamera();
    auto* label = Add<WorldText>("Gain", {2, 0, 1});
    label->text = "+1.5K";
    label->fontSize = 0.5f;
    label->color = {0, 1, 0, 1};
    RenderWorld();
    ASSERT_EQ(list.commands.size(), 2u);
    const DrawCommand& cmd = list.commands[1];
    EXPECT_EQ(cmd.kind, DrawCommand::Kind::Text);
    // The command points at the label's own string and holds no copy, so the label has to outlive
    // any use of the list.
    EXPECT_EQ(cmd.text, &label->text);
    // In world units by default, so it scales with the zoom: 0.5 * 30 = 15 pixels.
    EXPECT_NEAR(cmd.fontSize, 0.5f * kPpu, 1e-3f);
    EXPECT_NEAR(cmd.rect.x, 400 + 2 * kPpu, 1e-2f);
    EXPECT_NEAR(cmd.rect.y, 300 + 1 * kPpu, 1e-2f);
    EXPECT_EQ(cmd.anchor, TextAnchor::MiddleCenter);

    // Now the font size is already in pixels and the zoom no longer enters. The object's scale
    // still does: 24 * 0.5 = 12.
    label->pixelSize = true;
    label->fontSize = 24;
    label->transform().SetLocalScale({0.5f, 0.5f, 0.5f});  // a shrinking pop
    RenderWorld();
    // Indexed anew because `cmd` refers into the list, which the second RenderWorld has refilled.
    EXPECT_NEAR(list.commands[1].fontSize, 12.0f, 1e-4f);
}

TEST_F(WorldRenderTest, PolylineKeepsItsWidthOnScreen) {
    TopDownCamera();
    auto* line = Add<PolylineRenderer>("Drag");
    line->SetPositions({{-5, 0, 0}, {0, 0, 0}, {0, 0, 5}});
    line->width = 1.0f;
    RenderWorld();
    // One pair of vertices per point, with the bend sharing a single pair between both segments.
    ASSERT_EQ(list.vertices.size(), kBackground + 6);
    EXPECT_EQ(list.indices.size() - kBackgroundIndices, 12u);  // two segments
    // The first point's pair is half a width either side of the line.
    EXPECT_NEAR(list.vertices[kBackground].pos.y - 300, 0.5f * kPpu, 1e-2f);
    EXPECT_NEAR(list.vertices[kBackground + 1].pos.y - 300, -0.5f * kPpu, 1e-2f);
    // The corner is mitred: its outer point sits on both offset edges.
    const Vector2 corner = list.vertices[kBackground + 3].pos - Vector2{400, 300};
    // The bend sits at the origin. The right-hand edges of the two segments run along y = -15 and
    // x = 15 pixels and meet at (15, -15). That is about 21 pixels from the bend, more than half
    // the width, which keeps both segments at full width up to the corner.
    EXPECT_NEAR(std::fabs(corner.x), 0.5f * kPpu, 1e-2f);
    EXPECT_NEAR(std::fabs(corner.y), 0.5f * kPpu, 1e-2f);
}

TEST_F(WorldRenderTest, BackgroundFillsTheScreenAndNoCameraDrawsNothing) {
    // With no camera in the scene, even the background is left out.
    Add<ShapeRenderer>("Ground");
    RenderWorld();
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_TRUE(list.commands.empty());

    Camera* cam = TopDownCamera();
    cam->backgroundColor = Color::FromBytes(10, 20, 30);
    // This frame is rendered directly and not through RenderWorld, so the list is emptied here by
    // hand.
    list.Clear();
    Engine::Get().Render(list);  // through the installed pass
    ASSERT_GE(list.vertices.size(), kBackground + 4);
    const Vector2 corners[4] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.vertices[i].pos, corners[i]);
        EXPECT_EQ(list.vertices[i].color, Color32::From(cam->backgroundColor));
    }
}

TEST_F(WorldRenderTest, SteadyFramesDrawTheSameWithoutGrowingStorage) {
    TopDownCamera();
    // A grid of 10 by 5 dots that mixes three kinds, four sorting orders and outlines on every
    // second one, so that steady frames run through many of the drawing paths.
    for (int i = 0; i < 50; ++i) {
        auto* s = Add<ShapeRenderer>("Dot", {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 2});
        s->shape = i % 3 == 0 ? ShapeKind::Circle : (i % 3 == 1 ? ShapeKind::RoundedRect : ShapeKind::Quad);
        s->size = {0.5f, 0.5f};
        s->sortingOrder = i % 4;
        s->outlineWidth = i % 2 ? 0.05f : 0.0f;
    }
    auto* label = Add<WorldText>("Label", {0, 1, 0});
    label->text = "123";
    auto* line = Add<PolylineRenderer>("Line");
    line->SetPositions({{-4, 0, -4}, {0, 0, 3}, {4, 0, -4}});
    auto* fx = Add<ParticleSystem>("Fx");
    fx->burstCount = 20;
    // Equal ends fix the lifetime at 5 seconds. After the 0.1 seconds simulated below, all 20
    // particles are alive and none can expire between the frames compared.
    fx->lifetime = {5, 5};
    fx->Simulate(0.1f);

    RenderWorld();
    const auto firstStats = RenderStats::Last();
    RenderWorld();
    // Sizes and capacities are taken after the second frame, once the buffers have had a chance to
    // grow. From then on, a changed capacity means that a frame allocated again.
    const size_t verts = list.vertices.size(), idx = list.indices.size(), cmds = list.commands.size();
    const size_t vCap = list.vertices.capacity(), iCap = list.indices.capacity(), cCap = list.commands.capacity();
    for (int frame = 0; frame < 3; ++frame) {
        RenderWorld();
        EXPECT_EQ(list.vertices.size(), verts);
        EXPECT_EQ(list.indices.size(), idx);
        EXPECT_EQ(list.commands.size(), cmds);
        EXPECT_EQ(list.vertices.capacity(), vCap);
        EXPECT_EQ(list.indices.capacity(), iCap);
        EXPECT_EQ(list.commands.capacity(), cCap);
    }
    // The 50 dots, the label, the line and the particle system, which counts as one renderer
    // however many particles it draws.
    EXPECT_EQ(RenderStats::Last().renderersDrawn, 53);
    EXPECT_EQ(RenderStats::Last().renderersDrawn, firstStats.renderersDrawn);
    EXPECT_EQ(RenderStats::Last().particlesDrawn, 20);
    // The statistics leave the background's four vertices out.
    EXPECT_EQ(RenderStats::Last().vertices, static_cast<int>(verts - kBackground));
}

// A shape keeps last frame's screen points while it and the camera stay put;
// after any change, the frame must draw exactly what a shape made afresh with
// the changed settings draws.
TEST_F(WorldRenderTest, AShapeKeptFromTheFrameBeforeDrawsAnewAfterEveryChange) {
    // Static, so that the capture-free lambda in the "textured" case can still name the material;
    // a plain local would need a capture and then could not convert to a function pointer.
    static Sprite grass;
    grass.id = 3;
    grass.width = grass.height = 32;
    static Material textured;
    textured.sprite = &grass;
    using Change = void (*)(ShapeRenderer&, Camera&);
    struct Case {
        const char* name;
        // Chosen so that the change has something to act on, such as a ring for the ring width or
        // a rounded rectangle for the corner radius.
        ShapeKind start;
        Change change;
    } cases[] = {
        {"moved", ShapeKind::Quad, [](ShapeRenderer& s, Camera&) { s.transform().SetPosition({1, 0, 2}); }},
        {"turned", ShapeKind::Quad, [](ShapeRenderer& s, Camera&) { s.transform().SetEulerAngles({0, 30, 0}); }},
        {"scaled", ShapeKind::Circle, [](ShapeRenderer& s, Camera&) { s.transform().SetLocalScale({3, 3, 3}); }},
        {"camera moved", ShapeKind::Ring, [](ShapeRenderer&, Camera& c) { c.transform().SetPosition({2, 50, 1}); }},
        {"camera zoomed", ShapeKind::Circle, [](ShapeRenderer&, Camera& c) { c.orthographicSize = 4; }},
        {"resized", ShapeKind::RoundedRect, [](ShapeRenderer& s, Camera&) { s.size = {3, 1}; }},
        {"reshaped", ShapeKind::Quad, [](ShapeRenderer& s, Camera&) { s.shape = ShapeKind::Ring; }},
        {"corner", ShapeKind::RoundedRect, [](ShapeRenderer& s, Camera&) { s.cornerRadius = 0.6f; }},
        {"ring width", ShapeKind::Ring, [](ShapeRenderer& s, Camera&) { s.ringThickness = 0.4f; }},
        {"segments", ShapeKind::Circle, [](ShapeRenderer& s, Camera&) { s.segments = 5; }},
        {"outline on", ShapeKind::Polygon, [](ShapeRenderer& s, Camera&) { s.outlineWidth = 0.3f; }},
        {"outline faded", ShapeKind::Quad, [](ShapeRenderer& s, Camera&) { s.outlineColor.a = 0; }},
        {"plane", ShapeKind::RoundedRect, [](ShapeRenderer& s, Camera&) { s.plane = ShapePlane::XY; }},
        {"points", ShapeKind::Polygon,
         [](ShapeRenderer& s, Camera&) { s.SetPoints({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 3}, {0, 0, 1}}); }},
        {"textured", ShapeKind::Polygon, [](ShapeRenderer& s, Camera&) { s.SetMaterial(&textured); }},
        {"recoloured", ShapeKind::Ring, [](ShapeRenderer& s, Camera&) { s.color = {1, 0, 0, 0.5f}; }},
    };
    // Builds the starting shape the same way for both halves of a case. The polygon has a dent at
    // (1.5, 0.8), and the quad gets an outline so that fading it out makes a visible difference.
    const auto make = [this](ShapeKind kind) {
        auto* s = Add<ShapeRenderer>("Shape");
        s->shape = kind;
        s->size = {2, 2};
        if (kind == ShapeKind::Polygon) s->SetPoints({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {1.5f, 0, 0.8f}, {0, 0, 2}});
        if (kind == ShapeKind::Quad) s->outlineWidth = 0.2f;
        return s;
    };
    for (const Case& c : cases) {
        Engine::Get().Reset();
        Camera* cam = TopDownCamera();
        ShapeRenderer* kept = make(c.start);
        // The first frame computes the screen points and the second can reuse them, so the change
        // arrives while kept points are in play.
        RenderWorld();
        RenderWorld();
        // Copied, because the next RenderWorld overwrites the list.
        const std::vector<DrawVertex> first = list.vertices;
        c.change(*kept, *cam);
        RenderWorld();
        const std::vector<DrawVertex> got = list.vertices;
        const std::vector<uint32_t> gotIndices = list.indices;

        // Destroys `kept` and `cam`; from here on only the copies taken above may be used.
        Engine::Get().Reset();
        Camera* cam2 = TopDownCamera();
        ShapeRenderer* fresh = make(c.start);
        // The change is applied before this shape's first frame, so there is nothing from an
        // earlier frame it could wrongly reuse.
        c.change(*fresh, *cam2);
        RenderWorld();
        ASSERT_EQ(got.size(), list.vertices.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            // Compared exactly, without a tolerance: both ways must arrive at the same numbers.
            EXPECT_EQ(got[i].pos, list.vertices[i].pos) << c.name << " vertex " << i;
            EXPECT_EQ(got[i].uv, list.vertices[i].uv) << c.name << " vertex " << i;
            EXPECT_EQ(got[i].color, list.vertices[i].color) << c.name << " vertex " << i;
        }
        EXPECT_EQ(gotIndices, list.indices) << c.name;
        // Each change shows on screen: a case that changed nothing proves nothing.
        const auto sameVertex = [](const DrawVertex& a, const DrawVertex& b) {
            return a.pos == b.pos && a.uv == b.uv && a.color == b.color;
        };
        // The size test comes first for a reason: std::equal walks the whole of `first` and would
        // run past the end of a shorter `got`.
        EXPECT_FALSE(first.size() == got.size() && std::equal(first.begin(), first.end(), got.begin(), sameVertex))
            << c.name;
    }
}
