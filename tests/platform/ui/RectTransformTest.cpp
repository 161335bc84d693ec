/*
 * Checks rect elements against numbers worked out by hand, from the canvas scale through anchors,
 * pivot, scale and rotation to the rect on screen, measured from the bottom left. The tests place
 * elements with the fixture's builders and read back screen rects or fields. Unless a test sets
 * another size, the screen is 720 x 1280, where the canvas scale is 1 and canvas units equal
 * pixels. The anchored position is the x and y of the transform's local position, so setters,
 * tweens and loaded JSON all end up in the same place.
 */
#include <nlohmann/json.hpp>

#include "UiTestSupport.h"

namespace engine::uitest {
namespace {

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, ScaleFactorMatchesWidthAndHeightInLogSpace) {
    struct Case {
        int w, h;
        float match;
        float expect;
    };
    // The reference is 720 x 1280. At 1440 x 1280 the width ratio is 2 and the height ratio 1:
    // match 0 takes the width, match 1 the height, and 0.5 gives 2^0.5 = 1.41421. A plain average
    // would give 1.5.
    const Case cases[] = {
        {720, 1280, 0.5f, 1.0f},       {540, 960, 0.5f, 0.75f},      {1080, 1920, 0.5f, 1.5f},
        {1440, 1280, 0.5f, 1.41421f},  {1440, 1280, 0.0f, 2.0f},     {1440, 1280, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        Canvas* canvas = MakeCanvas("C");
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expect, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
    // Both ratios are 0.75 here, so the result does not depend on the match value. It must be
    // exactly 0.75, with no rounding left over from the logarithms.
    SetScreen(540, 960);
    EXPECT_EQ(MakeCanvas("Exact")->ScaleFactor(), 0.75f);
}

TEST_F(RectTransformTest, ScreenRectsFollowAnchorsPivotAndSizeOn540x960) {
    SetScreen(540, 960);  // the 720 x 1280 reference canvas at 0.75
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect expect;
    };
    // Each rect is worked out in canvas units and then multiplied by 0.75. For the top-left point
    // the pivot lands at (10, 1280 - 20); the pivot is the box's top-left corner, so its bottom is
    // 1260 - 50 = 1210, and 1210 x 0.75 = 907.5. On a stretched axis the size is added to the
    // anchor span: 720 - 40 = 680, or 510 pixels.
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {232.5f, 461.25f, 75, 37.5f}},
        {"top-left point", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {7.5f, 907.5f, 75, 37.5f}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {15, 37.5f, 510, 885}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 100}, {0, 15, 540, 75}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}, {457.5f, 7.5f, 75, 75}},
        {"row stretch, left pivot", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {20, 0}, {-40, 60}, {15, 457.5f, 510, 45}},
    };
    Canvas* canvas = MakeCanvas("C");
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(canvas->gameObject(), c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        SCOPED_TRACE(c.name);
        ExpectRectNear(rt->GetScreenRect(), c.expect);
    }
}

TEST_F(RectTransformTest, LocalScaleAndRotationActAroundThePivot) {
    struct Case {
        const char* name;
        Vector2 pivot;
        Vector3 scale;
        float rotationZ;
        Rect expect;
    };
    // A 100 x 50 box whose pivot sits at the screen centre (360, 640).
    const Case cases[] = {
        {"centre pivot, x2", {0.5f, 0.5f}, {2, 2, 1}, 0, {260, 590, 200, 100}},
        {"corner pivot, x2", {0, 0}, {2, 2, 1}, 0, {360, 640, 200, 100}},
        {"top-right pivot, x0.5", {1, 1}, {0.5f, 0.5f, 1}, 0, {310, 615, 50, 25}},
        {"closed to nothing", {0.5f, 0.5f}, {0, 0, 1}, 0, {360, 640, 0, 0}},
        {"quarter turn", {0.5f, 0.5f}, {1, 1, 1}, 90, {335, 590, 50, 100}},
    };
    Canvas* canvas = MakeCanvas("C");
    for (const Case& c : cases) {
        // Anchors and position stay the same in every case, so only pivot, scale and rotation can
        // move the result.
        RectTransform* rt = MakeRect(canvas->gameObject(), c.name, {0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot, {0, 0}, {100, 50});
        rt->transform().SetLocalScale(c.scale);
        rt->transform().SetLocalEulerAngles({0, 0, c.rotationZ});
        SCOPED_TRACE(c.name);
        // The screen rect is the upright box around the turned corners, so a quarter turn swaps
        // 100 x 50 into 50 x 100. The tolerance is wider because rotation brings in rounding.
        ExpectRectNear(rt->GetScreenRect(), c.expect, 1e-2f);
    }
}

TEST_F(RectTransformTest, ChildrenOfAScaledParentScaleWithIt) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* parent = MakeBox(canvas->gameObject(), "Window", {0, 0}, {200, 200});
    RectTransform* child = MakeBox(parent->gameObject(), "Icon", {10, 0}, {10, 10});
    parent->transform().SetLocalScale({2, 2, 1});
    // The parent's scale doubles the child's offset as well as its size: the centre moves from 370
    // to 360 + 2 x 10 = 380, and a 20-wide box around it starts at 370.
    ExpectRectNear(child->GetScreenRect(), {370, 630, 20, 20});
}

TEST_F(RectTransformTest, AnchoredPositionIsTheTransformsLocalPosition) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeBox(canvas->gameObject(), "Box", {0, 0}, {100, 100});
    rt->transform().SetLocalPosition({0, 0, 7});
    rt->SetAnchoredPosition({5, 6});
    // Setting the anchored position replaces x and y only; the depth of 7 written before it must
    // survive.
    EXPECT_EQ(rt->transform().localPosition(), (Vector3{5, 6, 7}));
    // A position tween writes the transform: the rect follows.
    rt->transform().SetLocalPosition({30, -40, 0});
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{30, -40}));
    ExpectRectNear(rt->GetScreenRect(), {340, 550, 100, 100});
    // The screen canvas sits at the screen centre, so world position is screen position here.
    UpdateUiLayout();
    EXPECT_NEAR(rt->transform().position().x, 390.0f, 1e-3f);
    EXPECT_NEAR(rt->transform().position().y, 600.0f, 1e-3f);
}

TEST_F(RectTransformTest, SizeAndOffsetHelpersKeepTheAnchors) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeRect(canvas->gameObject(), "Left", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    // The anchors span half the canvas, 360 units, so a width of 100 needs a size delta of 100 -
    // 360 = -260.
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, -260.0f);
    EXPECT_FLOAT_EQ(rt->rect().width, 100.0f);

    RectTransform* panel = MakeRect(canvas->gameObject(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Each offset is a corner measured from its own anchor, so setting one must leave the other
    // corner in place. The width becomes 720 - 10 - 30 = 680 and the height 1280 - 20 - 40 = 1220.
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    ExpectRectNear(panel->GetScreenRect(), {10, 20, 680, 1220});
    EXPECT_EQ(panel->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(panel->offsetMax(), (Vector2{-30, -40}));
}

TEST_F(RectTransformTest, LoadFieldsWritesThePositionIntoTheTransform) {
    Canvas* canvas = MakeCanvas("C");
    GameObject* go = scene().CreateGameObject("Loaded", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->LoadFields(nlohmann::json::parse(
        R"({"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[-20,80],"anchoredPosition":[0,-10]})"));
    EXPECT_EQ(go->transform().localPosition(), (Vector3{0, -10, 0}));
    // The pivot is on the top edge, 10 below the canvas top, so the box runs from 1270 down to
    // 1190. Its width is 720 - 20 = 700.
    ExpectRectNear(rt->GetScreenRect(), {10, 1190, 700, 80});
}

}  // namespace
}  // namespace engine::uitest
