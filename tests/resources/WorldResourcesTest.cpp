// The shipped world pieces: every prefab, material and sprite loads cleanly,
// and the objects, child paths, components, layers and tags that the game
// looks up by name are there; the map's geometry keeps the promises the game
// relies on (tutorial hand, pan limits, land under every airport, raycasts).
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/ui/RectTransform.h"

namespace worldtest {
namespace {

using engine::GameObject;
using engine::Layers;
using engine::Resources;
using engine::Vector3;

// Checks the world's resource files as data: most tests load a prefab and compare its object tree
// with names, positions and sizes that the game code depends on. Two tests instead build the full
// world, one to measure panel rectangles on screen and one to cast physics rays at airports and
// map. Small helpers turn a prefab into plain points and outlines, and they answer missing pieces
// with null or an empty list, so each test has to turn that into a failure. Airport and area
// numbers follow child order and the AreaN names, which makes the order of children in the prefab
// part of the contract.
struct WorldResourcesTest : WorldFixture {
    // Fatal gtest assertions need a void function, so this one records a non-fatal failure and
    // still returns null. Callers must stop or skip on null before they follow the pointer.
    static const GameObject* Prefab(const std::string& path) {
        const GameObject* go = Resources::LoadPrefab(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // The tolerance holds per axis, not for the distance: with 0.001, a point off by 0.0009 on all
    // three axes still passes. Three separate checks show which axis is wrong.
    static void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, tol) << what;
        EXPECT_NEAR(a.y, b.y, tol) << what;
        EXPECT_NEAR(a.z, b.z, tol) << what;
    }
};

// Walking the resource listing means a newly added prefab, material or sprite is covered without
// an edit here.
TEST_F(WorldResourcesTest, EveryShippedPrefabMaterialAndSpriteLoadsWithoutProblems) {
    int prefabs = 0, materials = 0, sprites = 0;
    for (const auto& e : Resources::ListResources()) {
        SCOPED_TRACE(e.path);
        if (e.kind == engine::ResourceKind::Json && e.path.starts_with("Prefab/")) {
            EXPECT_NE(Resources::LoadPrefab(e.path), nullptr);
            ++prefabs;
        } else if (e.kind == engine::ResourceKind::Json && e.path.starts_with("Material/")) {
            const engine::Material* m = Resources::LoadMaterial(e.path);
            // A null material or sprite ends the whole test at that resource, while a null prefab
            // is only recorded and the walk goes on.
            ASSERT_NE(m, nullptr);
            ++materials;
        } else if (e.kind == engine::ResourceKind::Sprite && e.path.starts_with("Atlas/")) {
            const engine::Sprite* s = Resources::LoadSprite(e.path);
            ASSERT_NE(s, nullptr);
            // Small pictures, drawn scaled: nothing larger than 256 px on a side.
            EXPECT_TRUE(s->width > 0 && s->width <= 256 && s->height > 0 && s->height <= 256);
            ++sprites;
        } else {
            // Nothing was loaded for this entry, so the walk must skip the problem list below;
            // otherwise problems could be reported under a path that did not cause them.
            continue;
        }
        for (const auto& p : Resources::LastProblems()) ADD_FAILURE() << p;
    }
    // These floors catch an empty or shrunken listing, for which the loop above would pass without
    // checking anything. They are minimums, so adding resources does not break them.
    EXPECT_GE(prefabs, 11);
    EXPECT_GE(materials, 3);
    EXPECT_GE(sprites, 10);
}

// Where the game finds things by name: (resource, child path, components it
// reads there, layer, tag). An empty path is the prefab's root; an empty
// layer or tag is not checked.
struct Lookup {
    const char* resource;
    const char* path;
    // Each name is checked on the object itself, not on its children. With an empty list the row
    // still demands that the object exists.
    std::vector<const char*> components;
    // Layer and tag are tested through their first character, so a row must use an empty string
    // for "not checked", never a null pointer.
    const char* layer;
    const char* tag;
};

const std::vector<Lookup>& Lookups() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and no other static object has to be initialised first.
    static const std::vector<Lookup> table = {
        // The world object and its area objects.
        {"Prefab/Level", "AreaRoot", {}, "", ""},
        {"Prefab/Level", "Map", {"BoxCollider"}, "Map", "Map"},
        {"Prefab/Level", "GuideHand", {"Animator", "Canvas"}, "", ""},
        {"Prefab/Level", "GuideHand/click/ring", {"Image"}, "", ""},
        {"Prefab/Level", "GuideHand/click/ring (1)", {"Image"}, "", ""},
        // The airport object.
        {"Prefab/Airport/Airport1", "", {"SphereCollider", "Animator"}, "Airport", "Airport"},
        {"Prefab/Airport/Airport1", "New", {}, "", ""},
        {"Prefab/Airport/Airport1", "txtNum/txtNum", {"WorldText"}, "", ""},
        {"Prefab/Airport/Airport1", "FxUpgrade", {"ParticleSystem"}, "", ""},
        {"Prefab/Airport/Airport1", "GainPoint", {}, "", ""},
        {"Prefab/Airport/Airport1", "FxGain", {"ParticleSystem"}, "", ""},
        {"Prefab/Airport/Airport1", "FxClick", {"ParticleSystem"}, "", ""},
        {"Prefab/Airport/Airport1", "close/Image", {"Canvas"}, "Line", ""},
        {"Prefab/Airport/Airport1", "close/Image/btnClear", {"Button", "Image"}, "", ""},
        {"Prefab/Airport/Airport1", "Tips", {}, "", ""},
        {"Prefab/Airport/Airport1", "airport", {}, "", ""},
        {"Prefab/Airport/Airport1", "airport_base", {}, "", ""},
        {"Prefab/Airport/Airport1", "UI", {"Canvas"}, "UpgradeUI", ""},
        // The airport panel.
        {"Prefab/Airport/Airport1", "UI/Unlock", {}, "", ""},
        {"Prefab/Airport/Airport1", "UI/WaitUnlock", {}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/Max", {}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/btnUpgrade", {"Button", "Image", "Shadow"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/btnUpgrade/txtCost", {"Text"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/txtLevel", {"Text"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/imgPrestige", {"Image"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/btnInfo", {"Button"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/btnReset", {"Button"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/Unlock/txtGain", {"Text"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/WaitUnlock/btnUnlock", {"Button", "Image", "Shadow"}, "", ""},
        {"Prefab/Airport/Airport1", "UI/WaitUnlock/btnUnlock/txtCost", {"Text"}, "", ""},
        // Routes, planes, markers and effects.
        {"Prefab/Line", "", {}, "Line", ""},
        {"Prefab/Dot", "", {"SpriteRenderer"}, "Line", ""},
        {"Prefab/Plane", "", {"SphereCollider"}, "Plane", "Plane"},
        {"Prefab/Plane", "Plane", {"SpriteRenderer"}, "", ""},
        {"Prefab/skull", "Icon", {"SpriteRenderer"}, "", ""},
        {"Prefab/Particle/FX_Gain", "", {"Canvas", "Animator"}, "GainUI", ""},
        {"Prefab/Particle/FX_Gain", "txtGain", {"Text"}, "", ""},
        {"Prefab/Particle/NukeExplosionFire", "", {"ParticleSystem"}, "", ""},
        {"Prefab/Particle/Effect_Upgrade", "", {"ParticleSystem"}, "", ""},
        {"Prefab/Particle/FxFly", "imgIcon", {"Image"}, "UI", ""},
        {"Prefab/MainCamera", "", {"Camera"}, "", "MainCamera"},
    };
    return table;
}

TEST_F(WorldResourcesTest, ObjectsTheGameLooksUpByNameAreThere) {
    for (const Lookup& l : Lookups()) {
        SCOPED_TRACE(std::string(l.resource) + " : " + l.path);
        const GameObject* root = Prefab(l.resource);
        // The failure is already recorded by Prefab, so the remaining rows still get checked. A
        // missing child object, by contrast, ends the test at its row.
        if (!root) continue;
        // An empty path selects the root itself, as for "Prefab/Dot"; "UI/Unlock" is searched for
        // from the root, so paths leave out the root's own name.
        const GameObject* go = *l.path ? root->Find(l.path) : root;
        ASSERT_NE(go, nullptr);
        for (const char* type : l.components) EXPECT_NE(go->GetComponentByName(type), nullptr) << type;
        if (*l.layer) {
            // An unknown layer name has to fail here first. Otherwise a gap in the layer table
            // would look like an object placed on the wrong layer.
            ASSERT_GE(Layers::NameToLayer(l.layer), 0) << "layer table lacks " << l.layer;
            EXPECT_EQ(go->layer(), Layers::NameToLayer(l.layer));
        }
        if (*l.tag) {
            EXPECT_EQ(go->tag(), l.tag);
        }
    }
}

// Per area: the points and the panel, with every control the panel binds.
TEST_F(WorldResourcesTest, EveryAreaHasItsPointsAndItsPanel) {
    const GameObject* level = Prefab("Prefab/Level");
    ASSERT_NE(level, nullptr);
    const GameObject* areaRoot = level->Find("AreaRoot");
    ASSERT_NE(areaRoot, nullptr);
    // Without the exact count, a level with too few areas would pass, because the loop below only
    // visits the areas that exist.
    ASSERT_EQ(areaRoot->children().size(), static_cast<size_t>(kAreas));
    // Pairs of child path and component type. A path is repeated when one object needs several
    // components: the unlock button has three rows, for Button, Image and Shadow.
    const char* panel[][2] = {{"Income/BG/progress/percent", "Image"}, {"Income/BG/txtPercent", "Text"},
                              {"Income/BG/txtIncome", "Text"},         {"Income/BG/txtWorld", "Text"},
                              {"Lock/BG/txtCost", "Text"},             {"Lock/BG/txtLevel", "Text"},
                              {"Lock/BG/btnUnlock", "Button"},         {"Lock/BG/btnUnlock", "Image"},
                              {"Lock/BG/btnUnlock", "Shadow"}};
    for (const auto& area : areaRoot->children()) {
        SCOPED_TRACE(area->name());
        const GameObject* points = area->Find("PointRoot");
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->children().size(), static_cast<size_t>(kAirportsPerArea));
        const GameObject* ui = area->Find("AreaUI");
        ASSERT_NE(ui, nullptr);
        EXPECT_NE(ui->GetComponentByName("Canvas"), nullptr);
        ASSERT_GE(Layers::NameToLayer("AreaUI"), 0) << "layer table lacks AreaUI";
        EXPECT_EQ(ui->layer(), Layers::NameToLayer("AreaUI"));
        for (const auto& [path, type] : panel) {
            const GameObject* c = ui->Find(path);
            ASSERT_NE(c, nullptr) << path;
            EXPECT_NE(c->GetComponentByName(type), nullptr) << path << " " << type;
        }
    }
}

// The area number starts at 1, as in the object names, while the result is indexed from 0 in child
// order: airport 2 is element 1. A missing area or point root gives an empty list, so callers must
// check the count.
std::vector<Vector3> AirportPoints(const GameObject& level, int area) {
    std::vector<Vector3> out;
    const GameObject* points = level.Find("AreaRoot/Area" + std::to_string(area) + "/PointRoot");
    if (!points) return out;
    for (const auto& p : points->children()) out.push_back(p->transform().position());
    return out;
}

TEST_F(WorldResourcesTest, TutorialHandStandsOffTheSecondAirportOfTheFirstArea) {
    const GameObject* level = Prefab("Prefab/Level");
    ASSERT_NE(level, nullptr);
    const auto area1 = AirportPoints(*level, 1);
    // Has to be fatal, since the next lines index the second element.
    ASSERT_EQ(area1.size(), 5u);
    // The hand's fixed start point is the moving hand's offset from airport 2.
    const Vector3 handPoint{-50.6f, 2.08f, -29.06f};
    // Together with the offset this pins airport 2 to (-48.6, -0.92, -25.06): -50.6 + 2, 2.08 - 3
    // and -29.06 + 4. Moving that airport means moving the hand point too.
    ExpectNear(area1[1] + Vector3{-2, 3, -4}, handPoint, 1e-3f, "airport 2 + hand offset");
    ExpectNear(level->Find("GuideHand")->transform().position(), handPoint, 1e-3f, "hand in the prefab");
}

// Land polygon of an area, in world x/z.
std::vector<std::pair<float, float>> LandOutline(const GameObject& area) {
    std::vector<std::pair<float, float>> out;
    // A missing land object or shape yields an empty outline, which the caller's minimum of three
    // points turns into a failure.
    const GameObject* land = area.Find("Ground/Land");
    if (!land) return out;
    const auto* shape = land->GetComponent<engine::ShapeRenderer>();
    if (!shape) return out;
    for (const Vector3& p : shape->points()) {
        // Shape points are local to the land object. Transforming them first puts them in the same
        // space as the airports' world positions; height is then dropped because the checks are
        // made in plan view.
        const Vector3 w = land->transform().TransformPoint(p);
        out.emplace_back(w.x, w.z);
    }
    return out;
}
// Returns the distance to the nearest edge, positive on both sides of the outline, so the caller
// needs the inside flag to tell land from sea. An empty loop gives 1e9 and false.
float DistanceToOutline(const std::vector<std::pair<float, float>>& loop, float x, float z, bool* inside) {
    float best = 1e9f;
    bool in = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        auto [ax, az] = loop[i];
        // The modulo closes the polygon: with four points, the edge from point 3 leads back to
        // point 0.
        auto [bx, bz] = loop[(i + 1) % loop.size()];
        // Even-odd test with a ray towards +x: each edge crossed flips the flag. For a square from
        // (0,0) to (10,10) and the point (4,5), only the edge at x = 10 lies to the right, so one
        // flip means inside. An edge of constant z fails the first condition, which keeps the
        // division from meeting a zero.
        if ((az > z) != (bz > z) && x < ax + (z - az) * (bx - ax) / (bz - az)) in = !in;
        const float vx = bx - ax, vz = bz - az;
        const float vv = vx * vx + vz * vz;
        // Position of the nearest point along the edge, clamped to its ends. For the edge (0,0) to
        // (10,0) and the point (13,4), 130/100 = 1.3 becomes 1 and the distance is 5, measured to
        // the corner. Two equal neighbouring points have zero length and count as a single point.
        const float t = vv > 0 ? std::fmax(0.0f, std::fmin(1.0f, ((x - ax) * vx + (z - az) * vz) / vv)) : 0.0f;
        best = std::fmin(best, std::hypot(x - ax - vx * t, z - az - vz * t));
    }
    *inside = in;
    return best;
}

TEST_F(WorldResourcesTest, AirportsStandOnTheirLandApartAndWithinThePanLimits) {
    const GameObject* level = Prefab("Prefab/Level");
    const GameObject* cam = Prefab("Prefab/MainCamera");
    ASSERT_TRUE(level && cam);
    // The camera pans its own position; the ground it centres lies ahead of it
    // by its height over the land divided by the tangent of its pitch.
    const Vector3 forward = cam->transform().forward();
    // For a unit vector this means the camera looks down by more than 30 degrees, which also keeps
    // the divisor in the next step well away from zero.
    ASSERT_LT(forward.y, -0.5f);
    // The land lies at y = -1, hence the added 1. At height 49 and a pitch of 45 degrees the
    // centred ground is 50 units ahead in z. Only z is shifted, so the camera is taken to face
    // along z without turning sideways.
    const float ahead = (cam->transform().position().y + 1.0f) * forward.z / -forward.y;
    // Shared by all areas, since the spacing check below only compares airports within one area.
    std::set<std::pair<int, int>> seen;
    for (int a = 1; a <= kAreas; ++a) {
        SCOPED_TRACE("area " + std::to_string(a));
        const GameObject* area = level->Find("AreaRoot/Area" + std::to_string(a));
        ASSERT_NE(area, nullptr);
        const auto land = LandOutline(*area);
        ASSERT_GE(land.size(), 3u);
        const auto pts = AirportPoints(*level, a);
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector3 p = pts[i];
            SCOPED_TRACE("airport " + std::to_string(i + 1));
            // Just above the land plane at -1, and the same height that the tutorial hand's fixed
            // point is derived from.
            EXPECT_NEAR(p.y, -0.92f, 1e-4f);
            bool inside = false;
            // The margin alone would also accept an airport six units out at sea, so it only means
            // something together with the inside check.
            EXPECT_GT(DistanceToOutline(land, p.x, p.z, &inside), 5.0f);
            EXPECT_TRUE(inside);
            // A camera centred on it stays inside the pan limits.
            EXPECT_TRUE(p.x >= -60.0f && p.x <= 60.0f) << p.x;
            // Subtracting the lead gives the z the camera itself needs: with a lead of 50, an
            // airport at z = -25 needs the camera at -75, which is within the limits.
            EXPECT_TRUE(p.z - ahead >= -110.0f && p.z - ahead <= 25.0f) << p.z;
            // Room for the biggest model between neighbours.
            for (size_t j = 0; j < i; ++j)
                EXPECT_GE((pts[j] - p).Magnitude(), 14.0f) << "airport " << j + 1;
            // Positions are compared in tenths of a unit, so (-48.6, -25.06) becomes (-486, -251).
            // A failed insert means another airport already stands on that spot.
            EXPECT_TRUE(seen.insert({static_cast<int>(std::lround(p.x * 10)), static_cast<int>(std::lround(p.z * 10))})
                            .second);
        }
    }
    // Also catches an area with missing points, for which the airport loop would run too few times
    // or not at all.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kAreas * kAirportsPerArea));
}

// With every airport shown, owned or for sale, no airport's panel or buy
// button covers another's: the world canvases scale with the map, so what
// holds at the start camera's zoom holds at every zoom.
TEST_F(WorldResourcesTest, AirportPanelsAndBuyButtonsNeverCoverEachOther) {
    World w = BuildWorld();
    ASSERT_NE(w.camera, nullptr);
    ASSERT_EQ(w.airports.size(), static_cast<size_t>(kAreas * kAirportsPerArea));
    std::vector<std::vector<engine::Rect>> shown;
    for (GameObject* ap : w.airports) {
        std::vector<engine::Rect> rects;
        // Both rectangles are collected for every airport, whichever of the two is showing, so the
        // comparison covers each mix of owned and for-sale neighbours.
        for (const char* path : {"UI/Unlock/BG", "UI/WaitUnlock/btnUnlock"}) {
            const GameObject* go = ap->Find(path);
            ASSERT_NE(go, nullptr) << path;
            const auto* rt = go->GetComponent<engine::RectTransform>();
            ASSERT_NE(rt, nullptr) << path;
            rects.push_back(rt->GetScreenRect());
        }
        shown.push_back(rects);
    }
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        // Strict comparisons let rectangles share an edge: one from 0 to 10 and one starting at 10
        // do not overlap.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // Each pair of airports is compared once, and never an airport with itself, because its own
    // panel and buy button may occupy the same place. The reported numbers count through all
    // areas, starting at 1.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            for (const auto& a : shown[i])
                for (const auto& b : shown[j])
                    EXPECT_FALSE(overlap(a, b)) << "airports " << i + 1 << " and " << j + 1;
}

TEST_F(WorldResourcesTest, AirportModelsGrowLevelByLevel) {
    const GameObject* airport = Prefab("Prefab/Airport/Airport1");
    ASSERT_NE(airport, nullptr);
    const GameObject* holder = airport->Find("airport");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->children().size(), static_cast<size_t>(kModels));
    // Starting from zero makes the first model prove that it has a pad with some area and at least
    // one renderer.
    float lastArea = 0.0f;
    size_t lastParts = 0;
    for (const auto& m : holder->children()) {
        SCOPED_TRACE(m->name());
        const GameObject* pad = m->Find("pad");
        ASSERT_NE(pad, nullptr);
        const auto* shape = pad->GetComponent<engine::ShapeRenderer>();
        ASSERT_NE(shape, nullptr);
        const float area = shape->size.x * shape->size.y;
        // Strictly larger than the model before, so two equal levels fail. This relies on the
        // holder's children being stored in level order.
        EXPECT_GT(area, lastArea);
        std::vector<engine::Renderer*> parts;
        m->GetComponentsInChildren<engine::Renderer>(parts, true);
        EXPECT_GT(parts.size(), lastParts);
        lastArea = area;
        lastParts = parts.size();
    }
    // The sphere reaches past the smallest lot so a tap anywhere on it counts.
    const auto* col = airport->GetComponent<engine::SphereCollider>();
    ASSERT_NE(col, nullptr);
    EXPECT_GE(col->radius(), 3.0f);
}

TEST_F(WorldResourcesTest, RouteAndPlanePiecesAreSetUpForTheirRoles) {
    const GameObject* plane = Prefab("Prefab/Plane");
    ASSERT_NE(plane, nullptr);
    const auto* col = plane->GetComponent<engine::SphereCollider>();
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->isTrigger());
    // Two planes touch well before their models overlap, but not from adjacent track dots of another route.
    EXPECT_TRUE(col->radius() >= 0.5f && col->radius() <= 1.2f) << col->radius();
    const GameObject* dot = Prefab("Prefab/Dot");
    ASSERT_NE(dot, nullptr);
    const auto* dash = dot->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->materialPath(), "Material/Track_blue");
    // Dashes are shorter than the 1.2 spacing, so the track reads as dotted.
    EXPECT_LT(dash->size.y, 1.2f);
    // The three track colours are distinct and all draw the dash sprite.
    std::set<std::vector<int>> colours;
    for (const char* m : {"Material/Track_blue", "Material/Track_ash", "Material/Track_Red"}) {
        const engine::Material* mat = Resources::LoadMaterial(m);
        ASSERT_NE(mat, nullptr) << m;
        EXPECT_NE(mat->sprite, nullptr) << m;
        // Colours are cut to whole steps of 255, so red 0.500 and 0.501 both become 127 and count
        // as equal. Alpha is left out: tracks differing only in transparency would not be
        // distinct.
        colours.insert({static_cast<int>(mat->color.r * 255), static_cast<int>(mat->color.g * 255),
                        static_cast<int>(mat->color.b * 255)});
    }
    EXPECT_EQ(colours.size(), 3u);
    // The gain label's float-up ends in the recycle event.
    const GameObject* gain = Prefab("Prefab/Particle/FX_Gain");
    ASSERT_NE(gain, nullptr);
    const auto* anim = gain->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    // Looked up through the animator's own default name, so renaming the clip without updating
    // that setting fails here.
    const engine::AnimationClip* clip = anim->FindClip(anim->defaultClip);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->loop);
    // Must come before the calls to back(), which are undefined on an empty list.
    ASSERT_FALSE(clip->events.empty());
    EXPECT_EQ(clip->events.back().name, "FxGainRecycle");
    // The name alone would also accept a recycle event placed halfway through the clip, which
    // would cut the rise short.
    EXPECT_NEAR(clip->events.back().time, clip->duration, 1e-4f);
    // The airport's unlock trigger has a clip.
    const GameObject* airport = Prefab("Prefab/Airport/Airport1");
    ASSERT_NE(airport, nullptr);
    EXPECT_NE(airport->GetComponent<engine::Animator>()->FindClip("Unlock"), nullptr);
}

TEST_F(WorldResourcesTest, StartCameraDrawsTheUpgradeViewWithGainNumbers) {
    const GameObject* cam = Prefab("Prefab/MainCamera");
    ASSERT_NE(cam, nullptr);
    const auto* camera = cam->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // The lower and upper ends of the zoom; the ray test below uses the same 80 as its widest
    // view.
    EXPECT_TRUE(camera->orthographicSize >= 30.0f && camera->orthographicSize <= 80.0f);
    struct Expect {
        const char* layer;
        bool drawn;
    };
    for (const Expect& e : {Expect{"Default", true}, {"Airport", true}, {"Map", true}, {"Plane", true},
                            {"UpgradeUI", true}, {"GainUI", true}, {"Line", false}, {"AreaUI", false}}) {
        const int layer = Layers::NameToLayer(e.layer);
        ASSERT_GE(layer, 0) << "layer table lacks " << e.layer;
        // Compared directly with the expected value, so a true result from CullsLayer stands for a
        // layer that is drawn.
        EXPECT_EQ(camera->CullsLayer(layer), e.drawn) << e.layer;
    }
}

// Pressing on an airport finds it on the "Airport" layer; dragging anywhere the
// camera can look finds the map on the "Map" layer, at the land's height.
TEST_F(WorldResourcesTest, RaysFindAirportsAndTheMapEverywhereTheCameraCanLook) {
    World w = BuildWorld();
    ASSERT_NE(w.camera, nullptr);
    ASSERT_EQ(w.airports.size(), static_cast<size_t>(kAreas * kAirportsPerArea));
    // Each mask holds one layer, so an airport standing over the map cannot stop a ray meant for
    // the map, or the other way round.
    const uint32_t airportMask = Layers::GetMask({"Airport"}), mapMask = Layers::GetMask({"Map"});
    engine::Transform& ct = w.camera->transform();
    const Vector3 f = ct.forward();
    for (GameObject* ap : w.airports) {
        // Look at the airport from above along the camera's axis.
        const Vector3 p = ap->transform().position();
        // Starting 60 units back along the view axis sends the ray straight through the airport's
        // position, as a press at its centre would.
        const engine::Ray ray(p - f * 60.0f, f);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(ray, airportMask, 10000.0f, &hit));
        // Hitting some airport is not enough: a neighbour's sphere reaching into this line of
        // sight would take the press instead.
        EXPECT_EQ(hit.gameObject(), ap);
        EXPECT_TRUE(hit.gameObject()->CompareTag("Airport"));
    }
    // Every corner of the view at the widest zoom, from every corner of the pan limits.
    w.camera->orthographicSize = 80.0f;
    // Read once before the camera is moved, so the loops change only x and z and the height stays
    // as shipped.
    const float y = ct.position().y;
    for (float x : {-60.0f, 60.0f})
        for (float z : {-110.0f, 25.0f}) {
            ct.SetPosition({x, y, z});
            // Viewport coordinates run from 0 to 1, so these are the four corners of the screen;
            // with four camera positions that makes 16 rays.
            for (float vx : {0.0f, 1.0f})
                for (float vy : {0.0f, 1.0f}) {
                    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(z) + " corner " + std::to_string(vx) + "," +
                                 std::to_string(vy));
                    engine::RaycastHit hit;
                    const engine::Ray ray = w.camera->ViewportPointToRay({vx, vy, 0});
                    ASSERT_TRUE(engine::Physics::Raycast(ray, mapMask, 10000.0f, &hit)) << x << "," << z;
                    EXPECT_TRUE(hit.gameObject()->CompareTag("Map"));
                    // The same land height that the pan-limit test builds into its camera lead, so
                    // the two must change together.
                    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
                }
        }
}

}  // namespace
}  // namespace worldtest
