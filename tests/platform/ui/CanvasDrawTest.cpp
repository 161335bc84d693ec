/*
 * Builds small UI trees, turns them into a draw list and checks what would reach the screen:
 * vertex positions, colours, texture coordinates, clip rectangles and command order. A test makes
 * a canvas, hangs boxes and images on it, sets fields, then calls DrawScreen and reads the result
 * directly or through StatsOf, which sums it up as area, bounds and triangle count. Expected
 * numbers are in screen units with y upwards; unless a test sets another screen size, a box at {0,
 * 0} is centred on (360, 640). A field changed after a draw shows up only in a list drawn later,
 * so the tests draw again after each change.
 */
#include "UiTestSupport.h"

#include "platform/math/Mathf.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace engine::uitest {
namespace {

using CanvasDrawTest = UiFixture;

// Area and bounds are checked together because neither settles the shape alone. Three quarters of
// a radial fill has the same bounds as a full one, and a quarter swept the wrong way has the right
// area in the wrong corner.
TEST_F(CanvasDrawTest, FilledImagesCoverThePartTheirFillSays) {
    using M = Image::FillMethod;
    struct Case {
        const char* name;
        M method;
        // For linear fills 0 starts at the left or bottom and 1 at the right or top. In the radial
        // rows 0 is the bottom, 1 the right and 2 the top. An eighth clockwise from the bottom is
        // the triangle (360, 640), (360, 590), (310, 590), with area 50 * 50 / 2 = 1250, which is
        // 0.125 of the box.
        int origin;
        bool clockwise;
        float amount;
        Vector2 size;
        Rect bounds;  // expected triangle bounds (ignored when nothing is drawn)
        float areaFraction;
    };
    // Boxes centred on (360, 640); a 200 x 100 box spans x 260..460, y 590..690,
    // a 100 x 100 one x 310..410, y 590..690.
    const Case cases[] = {
        {"horizontal empty", M::Horizontal, 0, true, 0.0f, {200, 100}, {}, 0.0f},
        {"horizontal half from left", M::Horizontal, 0, true, 0.5f, {200, 100}, {260, 590, 100, 100}, 0.5f},
        {"horizontal full", M::Horizontal, 0, true, 1.0f, {200, 100}, {260, 590, 200, 100}, 1.0f},
        {"horizontal quarter from right", M::Horizontal, 1, true, 0.25f, {200, 100}, {410, 590, 50, 100}, 0.25f},
        {"vertical half from bottom", M::Vertical, 0, true, 0.5f, {200, 100}, {260, 590, 200, 50}, 0.5f},
        {"vertical 0.3 from top", M::Vertical, 1, true, 0.3f, {200, 100}, {260, 660, 200, 30}, 0.3f},
        {"radial empty", M::Radial360, 2, true, 0.0f, {100, 100}, {}, 0.0f},
        {"radial quarter from top, clockwise", M::Radial360, 2, true, 0.25f, {100, 100}, {360, 640, 50, 50}, 0.25f},
        {"radial quarter from top, anticlockwise", M::Radial360, 2, false, 0.25f, {100, 100}, {310, 640, 50, 50}, 0.25f},
        {"radial half from bottom", M::Radial360, 0, true, 0.5f, {100, 100}, {310, 590, 50, 100}, 0.5f},
        {"radial eighth from bottom", M::Radial360, 0, true, 0.125f, {100, 100}, {310, 590, 50, 50}, 0.125f},
        {"radial three quarters from right", M::Radial360, 1, true, 0.75f, {100, 100}, {310, 590, 100, 100}, 0.75f},
        {"radial full", M::Radial360, 0, true, 1.0f, {100, 100}, {310, 590, 100, 100}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty engine; a canvas left from the case before would add its
        // triangles to the sums.
        Engine::Get().Reset();
        Canvas* canvas = MakeCanvas("C");
        Image* img = MakeImage(canvas->gameObject(), "Bar", {0, 0}, c.size);
        img->type = Image::ImageType::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        const MeshStats s = StatsOf(DrawScreen());
        EXPECT_NEAR(s.area, c.areaFraction * c.size.x * c.size.y, 1.0f);
        // An empty fill must emit no triangles at all, not merely some of zero area, and it has no
        // bounds to compare.
        if (c.areaFraction == 0.0f)
            EXPECT_EQ(s.triangles, 0);
        else
            ExpectRectNear(s.bounds, c.bounds, 1e-2f);
    }
}

// Both halves draw an image with no sprite, so the shapes have to come from geometry alone.
TEST_F(CanvasDrawTest, RoundedCornersAndOutlineNeedNoTexture) {
    Canvas* canvas = MakeCanvas("C");
    Image* panel = MakeImage(canvas->gameObject(), "Panel", {0, 0}, {200, 100}, Color::Red());
    panel->cornerRadius = 20;
    const MeshStats rounded = StatsOf(DrawScreen());
    // A rounded rect misses (4 - pi) r^2 at its corners; the arcs are polygons, a little less still.
    EXPECT_NEAR(rounded.area, 200 * 100 - (4 - Mathf::PI) * 400, 15.0f);
    // The polygon lies inside the true arc, so its area must be below 20000 - 343.4 = 19656.6,
    // while the tolerance above limits how coarse the arcs may be.
    EXPECT_LT(rounded.area, 200 * 100 - (4 - Mathf::PI) * 400);
    ExpectRectNear(rounded.bounds, {260, 590, 200, 100}, 1e-2f);

    // Square corners again, so that the fill is exactly 200 * 100 and can be subtracted below.
    panel->cornerRadius = 0;
    panel->outlineWidth = 4;
    panel->outlineColor = Color::Black();
    const DrawList dl = DrawScreen();
    float ringArea = 0.0f;
    const MeshStats all = StatsOf(dl);
    // The total counts the fill as well as the outline. What remains is a ring lying inside the
    // rect: 4 units off every side leaves a 192 x 92 hole, so the ring covers 20000 - 17664 =
    // 2336.
    ringArea = all.area - 200 * 100;
    EXPECT_NEAR(ringArea, 200 * 100 - 192 * 92, 1.0f);
    EXPECT_EQ(dl.vertices.back().color, Color32::From(Color::Black()));  // the outline comes after the fill
}

// The 2:1 sprite is first stretched over a square box, then fitted into it.
TEST_F(CanvasDrawTest, SpritesAreTexturedAndCanKeepTheirAspect) {
    Sprite coin;
    coin.width = 64;
    coin.height = 32;
    Canvas* canvas = MakeCanvas("C");
    Image* img = MakeImage(canvas->gameObject(), "Coin", {0, 0}, {100, 100});
    img->sprite = &coin;
    DrawList dl = DrawScreen();
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.commands[0].sprite, &coin);
    EXPECT_EQ(dl.vertices[0].uv, (Vector2{0, 1}));  // bottom-left of the rect, bottom of the image
    // Vertex 2 is the opposite corner, top-right. Texture v runs downwards while screen y runs
    // upwards, so the top of the rect takes v = 0.
    EXPECT_EQ(dl.vertices[2].uv, (Vector2{1, 0}));

    // The full width of 100 allows a height of 100 * 32 / 64 = 50. With the pivot in the middle
    // the spare 50 is split evenly, giving y 615..665.
    img->preserveAspect = true;
    ExpectRectNear(StatsOf(DrawScreen()).bounds, {310, 615, 100, 50});
    // Moving the pivot to the lower-left corner also moves the box to x 360..460, y 640..740. The
    // spare height is now all taken from the top; an image centred in the box would start at y 665
    // instead.
    img->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0};  // shrinks towards the pivot
    ExpectRectNear(StatsOf(DrawScreen()).bounds, {360, 640, 100, 50});
}

// The two nested groups give 0.5 * 0.5 = 0.25. The icon multiplies in its own 0.8 for 0.2, and the
// opaque label keeps 0.25.
TEST_F(CanvasDrawTest, CanvasGroupAlphaMultipliesIntoTheColours) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* window = MakeBox(canvas->gameObject(), "Window", {0, 0}, {400, 400});
    window->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* inner = MakeBox(window->gameObject(), "Inner", {0, 0}, {300, 300});
    inner->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    MakeImage(inner->gameObject(), "Icon", {0, 0}, {50, 50}, {1, 1, 1, 0.8f});
    Text* label = MakeBox(inner->gameObject(), "Label", {0, 0}, {100, 40})->gameObject()->AddComponent<Text>();
    label->text = "Lv.3";
    label->color = {0, 0, 0, 1};

    DrawList dl = DrawScreen();
    // Only the icon contributes vertices: text travels as a command with its own colour, which is
    // why the label is checked through the last command.
    ASSERT_EQ(dl.vertices.size(), 4u);
    for (const DrawVertex& v : dl.vertices) EXPECT_EQ(v.color.a, Color::ToByte(0.2f));
    ASSERT_EQ(dl.commands.back().kind, DrawCommand::Kind::Text);
    EXPECT_FLOAT_EQ(dl.commands.back().color.a, 0.25f);

    // One zero anywhere in the chain makes the product zero, and such elements are left out of the
    // list instead of being drawn transparent.
    window->gameObject()->GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    dl = DrawScreen();
    EXPECT_TRUE(dl.commands.empty());
}

// Every image that should be drawn has its own colour, so the colours of the vertices spell out
// the drawing order. The two white images must not appear: one has its object inactive, the other
// only its component disabled.
TEST_F(CanvasDrawTest, PaintersOrderFollowsSortingOrderThenTheHierarchy) {
    const Color red = Color::Red(), green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1}, white = Color::White();
    Canvas* top = MakeCanvas("Top", 5);     // created first, drawn last
    Canvas* bottom = MakeCanvas("Bottom", 1);
    Image* panel = MakeImage(top->gameObject(), "Panel", {0, 0}, {300, 300}, green);
    MakeImage(panel->gameObject(), "First", {-50, 0}, {50, 50}, blue);
    MakeImage(panel->gameObject(), "Hidden", {0, 0}, {50, 50}, white)->gameObject()->SetActive(false);
    MakeImage(panel->gameObject(), "Second", {50, 0}, {50, 50}, grey);
    MakeImage(panel->gameObject(), "Disabled", {0, 0}, {50, 50}, white)->SetEnabled(false);
    MakeImage(bottom->gameObject(), "Background", {0, 0}, {720, 1280}, red);

    const DrawList dl = DrawScreen();
    const Color expect[] = {red, green, blue, grey};
    // Four visible images at four vertices each. This must hold before the loop below indexes up
    // to vertex 12.
    ASSERT_EQ(dl.vertices.size(), 16u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(dl.vertices[i * 4].color, Color32::From(expect[i])) << "quad " << i;
}

// A 540 x 960 screen gives a canvas scale of 0.75, so the box of 200 x 60 becomes 150 x 45 around
// (270, 480), and the shadow distance of (4, -4) becomes (3, -3).
TEST_F(CanvasDrawTest, TextScalesWithTheCanvasAndItsShadowComesFirst) {
    SetScreen(540, 960);
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeBox(canvas->gameObject(), "Cost", {0, 0}, {200, 60});
    Text* txt = rt->gameObject()->AddComponent<Text>();
    txt->text = "1.5K";
    txt->fontSize = 40;
    txt->alignment = TextAnchor::MiddleRight;
    txt->bold = true;
    txt->color = Color::White();
    Shadow* sh = rt->gameObject()->AddComponent<Shadow>();
    sh->effectColor = {0, 0.5f, 0.8f, 1};
    sh->effectDistance = {4, -4};

    const DrawList dl = DrawScreen();
    ASSERT_EQ(dl.commands.size(), 2u);
    const DrawCommand& shadow = dl.commands[0];
    const DrawCommand& main = dl.commands[1];
    // The command points at the component's own string, so the Text must outlive the draw list.
    EXPECT_EQ(main.text, &txt->text);
    EXPECT_FLOAT_EQ(main.fontSize, 30.0f);
    EXPECT_EQ(main.color, Color::White());
    EXPECT_EQ(main.anchor, TextAnchor::MiddleRight);
    EXPECT_TRUE(main.bold);
    ExpectRectNear(main.rect, {195, 457.5f, 150, 45});
    EXPECT_EQ(shadow.color, sh->effectColor);
    ExpectRectNear(shadow.rect, {198, 454.5f, 150, 45});
    // The preferred width is in canvas units: font size 40 and four characters give 88, untouched
    // by the 0.75 scale.
    EXPECT_NEAR(txt->preferredWidth(), 0.55f * 40 * 4, 1e-4f);
}

// The shadow repeats the image's quad in another colour, so vertices 0 to 3 are the shadow and 4
// to 7 the button. The button's lower edge is 640 - 20 = 620.
TEST_F(CanvasDrawTest, ShadowOnAnImageDrawsTheShapeOffsetBehindIt) {
    Canvas* canvas = MakeCanvas("C");
    Image* btn = MakeImage(canvas->gameObject(), "btnUnlock", {0, 0}, {100, 40}, {0.47f, 0.86f, 1, 1});
    Shadow* sh = btn->gameObject()->AddComponent<Shadow>();
    sh->effectColor = {0, 0.49f, 0.76f, 1};
    sh->effectDistance = {0, -6};
    const DrawList dl = DrawScreen();
    ASSERT_EQ(dl.vertices.size(), 8u);
    EXPECT_EQ(dl.vertices[0].color, Color32::From(sh->effectColor));
    EXPECT_FLOAT_EQ(dl.vertices[0].pos.y, 620.0f - 6.0f);
    EXPECT_EQ(dl.vertices[4].color, Color32::From(btn->color));
    EXPECT_FLOAT_EQ(dl.vertices[4].pos.y, 620.0f);
}

TEST_F(CanvasDrawTest, ScrollViewportClipsItsContentOnly) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* view = MakeBox(canvas->gameObject(), "List", {0, 0}, {300, 400});
    view->gameObject()->AddComponent<ScrollRect>();
    // Stretches to the viewport's width and hangs from its top edge, spanning y -160..840. Its
    // centre is y 340, so a row at +450 covers 740..840.
    RectTransform* content = MakeRect(view->gameObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    MakeImage(content->gameObject(), "Row", {0, 450}, {280, 100});  // the top row
    MakeImage(canvas->gameObject(), "After", {0, 0}, {10, 10});

    DrawList dl = DrawScreen();
    ASSERT_EQ(dl.commands.size(), 2u);
    EXPECT_TRUE(dl.commands[0].clip);
    ExpectRectNear(dl.commands[0].clipRect, {210, 440, 300, 400});
    EXPECT_FALSE(dl.commands[1].clip);

    // Scrolled wholly out of the viewport, the row is not drawn.
    content->SetAnchoredPosition({0, 1000});
    // The remaining command is "After", which sits outside the list.
    EXPECT_EQ(DrawScreen().commands.size(), 1u);

    // A RectMask2D clips the same way.
    RectTransform* mask = MakeBox(canvas->gameObject(), "Mask", {0, -500}, {100, 100});
    mask->gameObject()->AddComponent<RectMask2D>();
    MakeImage(mask->gameObject(), "Big", {0, 0}, {200, 200});
    dl = DrawScreen();
    // The scrolled row is still out of view, so the commands are "After" and then "Big". The 200 x
    // 200 image is cut to the mask's own 100 x 100 around (360, 140).
    ASSERT_EQ(dl.commands.size(), 2u);
    ExpectRectNear(dl.commands[1].clipRect, {310, 90, 100, 100});
}

}  // namespace
}  // namespace engine::uitest
