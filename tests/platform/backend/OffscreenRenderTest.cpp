#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "platform/backend/sdl/DrawListRenderer.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/PngFile.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"

using namespace engine;
using namespace engine::backendtest;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

class OffscreenRenderTest : public ::testing::Test {
protected:
    RgbaImage Render(const DrawList& list, int w, int h) {
        const std::string path = tmp.File("frame.png");
        std::string err;
        EXPECT_TRUE(RenderToPng(list, w, h, path, &err, kFont)) << err;
        RgbaImage img;
        EXPECT_TRUE(LoadPng(path, &img, &err)) << err;
        return img;
    }
    RgbaImage Save(const OffscreenFrame& frame, const std::string& name) {
        std::string err;
        EXPECT_TRUE(frame.SavePng(tmp.File(name), &err)) << err;
        RgbaImage img;
        EXPECT_TRUE(LoadPng(tmp.File(name), &img, &err)) << err;
        return img;
    }
    TempDir tmp;
};

TEST_F(OffscreenRenderTest, BottomLeftRectLandsOnTheLastImageRows) {
    DrawList list;
    list.AddRect(Rect{0, 0, 16, 16}, Color::Red());
    const RgbaImage img = Render(list, 64, 48);
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 48);
    EXPECT_EQ(RgbAt(img, 0, 47), kRed);   // bottom-left corner
    EXPECT_EQ(RgbAt(img, 15, 32), kRed);  // top-right pixel of the rect
    EXPECT_EQ(RgbAt(img, 15, 31), kBlack);
    EXPECT_EQ(RgbAt(img, 16, 47), kBlack);
    EXPECT_EQ(RgbAt(img, 0, 0), kBlack);  // top-left corner is background
    EXPECT_EQ(img.At(0, 0)[3], 255);      // screenshots are opaque
}

TEST_F(OffscreenRenderTest, ClipRectLimitsLaterCommandsOnly) {
    DrawList list;
    list.PushClip(Rect{0, 0, 32, 48});
    list.AddRect(Rect{0, 0, 64, 24}, Color::Red());
    list.PopClip();
    list.AddRect(Rect{0, 24, 64, 24}, Color{0, 0, 1, 1});
    const RgbaImage img = Render(list, 64, 48);
    EXPECT_EQ(RgbAt(img, 31, 40), kRed);
    EXPECT_EQ(RgbAt(img, 32, 40), kBlack);  // clipped away
    EXPECT_EQ(RgbAt(img, 63, 0), kBlue);    // after PopClip nothing is clipped
}

TEST_F(OffscreenRenderTest, VertexAlphaBlendsOverWhatIsBelow) {
    DrawList list;
    list.AddRect(Rect{0, 0, 8, 8}, Color::White());
    list.AddRect(Rect{0, 0, 8, 8}, Color{1, 0, 0, 0.5f});
    const RgbaImage img = Render(list, 8, 8);
    const Rgb p = RgbAt(img, 4, 4);
    EXPECT_NEAR(p[0], 255, 3);  // the software blender rounds down a little
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_NEAR(p[2], 128, 2);
}

TEST_F(OffscreenRenderTest, SpriteIsUprightAndHonoursItsSourceRect) {
    // An 8x8 image: top half red, bottom half blue.
    DrawList art;
    art.AddRect(Rect{0, 4, 8, 4}, Color::Red());
    art.AddRect(Rect{0, 0, 8, 4}, Color{0, 0, 1, 1});
    std::string err;
    ASSERT_TRUE(RenderToPng(art, 8, 8, tmp.File("art.png"), &err, kFont)) << err;

    Sprite whole;
    whole.id = 1;
    whole.filePath = tmp.File("art.png");
    Sprite topHalf = whole;  // source in image pixels, origin bottom-left
    topHalf.id = 2;
    topHalf.source = Rect{0, 4, 8, 4};

    DrawList list;
    list.AddRect(Rect{0, 0, 32, 32}, Color::White(), &whole);
    list.AddRect(Rect{32, 0, 32, 32}, Color::White(), &topHalf);
    const RgbaImage img = Render(list, 64, 32);
    EXPECT_EQ(RgbAt(img, 16, 2), kRed);    // top of the whole sprite
    EXPECT_EQ(RgbAt(img, 16, 29), kBlue);  // bottom of the whole sprite
    EXPECT_EQ(RgbAt(img, 48, 2), kRed);
    EXPECT_EQ(RgbAt(img, 48, 29), kRed);   // only the top half was sampled
}

// Each geometry call hands SDL only the vertices of its own triangles: a
// flat shape elsewhere in the frame whose texture coordinates run past its
// edges (SDL refuses a textured call with any such vertex) leaves the
// sprites drawn, before and after it.
TEST_F(OffscreenRenderTest, SpritesDrawBesideAFlatShapeWithTextureCoordinatesPastItsEdges) {
    DrawList art;
    art.AddRect(Rect{0, 0, 8, 8}, Color::Red());
    std::string err;
    ASSERT_TRUE(RenderToPng(art, 8, 8, tmp.File("art.png"), &err, kFont)) << err;
    Sprite red;
    red.id = 1;
    red.filePath = tmp.File("art.png");

    DrawList list;
    list.AddRect(Rect{0, 0, 16, 16}, Color::White(), &red);
    list.AddQuad({16, 0}, {32, 0}, {32, 16}, {16, 16}, Color{0, 0, 1, 1}, nullptr, {-1, 3}, {2, -2});
    list.AddRect(Rect{32, 0, 16, 16}, Color::White(), &red);
    const RgbaImage img = Render(list, 48, 16);
    EXPECT_EQ(RgbAt(img, 8, 8), kRed);
    EXPECT_EQ(RgbAt(img, 24, 8), kBlue);
    EXPECT_EQ(RgbAt(img, 40, 8), kRed);
}

TEST_F(OffscreenRenderTest, MissingSpriteFileDrawsFlatColour) {
    Log::SetStderr(false);
    Sprite missing;
    missing.id = 7;
    missing.filePath = tmp.File("nope.png");
    DrawList list;
    list.AddRect(Rect{0, 0, 8, 8}, Color{0, 1, 0, 1}, &missing);
    const RgbaImage img = Render(list, 8, 8);
    Log::SetStderr(true);
    EXPECT_EQ(RgbAt(img, 4, 4), kGreen);
}

struct AnchorCase {
    TextAnchor anchor;
    int horizontal;  // -1 left, 0 centre, 1 right
    int vertical;    // 1 top, 0 middle, -1 bottom
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << "anchor" << static_cast<int>(c.anchor);
}

class TextAnchorTest : public OffscreenRenderTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextAnchorTest, TextSitsInsideItsRectAtTheAnchor) {
    const AnchorCase c = GetParam();
    const std::string text = "Hg";
    // Rect from x 20..220, y 20..120 in a 240x140 frame: file rows 20..120.
    const Rect rect{20, 20, 200, 100};
    DrawList list;
    list.AddText(&text, 24, Color{0, 1, 0, 1}, rect, c.anchor);
    const RgbaImage img = Render(list, 240, 140);
    const Box ink = InkBox(img, kBlack);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 220);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 120);
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    if (c.horizontal < 0) {
        EXPECT_LE(ink.left, 26);
    }
    if (c.horizontal == 0) {
        EXPECT_NEAR(cx, 120, 4);
    }
    if (c.horizontal > 0) {
        EXPECT_GE(ink.right, 214);
    }
    if (c.vertical > 0) {
        EXPECT_LE(ink.top, 30);
    }
    if (c.vertical == 0) {
        EXPECT_NEAR(cy, 70, 6);
    }
    if (c.vertical < 0) {
        EXPECT_GE(ink.bottom, 110);
    }
    // Coloured by the command: every inked pixel is a shade of green, stems fully green.
    const InkCount green = CountInk(img, kBlack, [](Rgb p) { return p[0] == 0 && p[2] == 0; });
    EXPECT_EQ(green.matching, green.ink);
    EXPECT_GT(CountInk(img, kBlack, [](Rgb p) { return p[1] > 200; }).matching, 10);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAnchorTest,
                         ::testing::Values(AnchorCase{TextAnchor::UpperLeft, -1, 1},
                                           AnchorCase{TextAnchor::MiddleCenter, 0, 0},
                                           AnchorCase{TextAnchor::LowerRight, 1, -1},
                                           AnchorCase{TextAnchor::UpperCenter, 0, 1},
                                           AnchorCase{TextAnchor::MiddleLeft, -1, 0},
                                           AnchorCase{TextAnchor::LowerLeft, -1, -1}));

TEST_F(OffscreenRenderTest, BoldIsWiderAndNewlinesStackLines) {
    const std::string one = "Routes", two = "Routes\nRoutes";
    auto inkOf = [&](const std::string* s, bool bold) {
        DrawList list;
        list.AddText(s, 20, Color::White(), Rect{0, 0, 200, 100}, TextAnchor::MiddleCenter, bold);
        return InkBox(Render(list, 200, 100), kBlack);
    };
    const Box regular = inkOf(&one, false), bold = inkOf(&one, true), twoLines = inkOf(&two, false);
    ASSERT_FALSE(regular.empty());
    EXPECT_GT(bold.right - bold.left, regular.right - regular.left);
    EXPECT_GT(twoLines.bottom - twoLines.top, 2 * (regular.bottom - regular.top));
    EXPECT_NEAR(twoLines.right - twoLines.left, regular.right - regular.left, 1);
}

TEST_F(OffscreenRenderTest, TextColourChangesReuseTheRenderedTexture) {
    OffscreenFrame frame(120, 40, kFont);
    ASSERT_TRUE(frame.ok()) << frame.error();
    const std::string text = "1.5K";
    DrawList list;
    list.AddText(&text, 20, Color::Red(), Rect{0, 0, 120, 40}, TextAnchor::MiddleCenter);
    frame.Render(list);
    const Box redInk = InkBox(Save(frame, "a.png"), kBlack);

    list.commands.back().color = Color{0, 0, 1, 1};
    frame.Render(list);
    const RgbaImage blue = Save(frame, "b.png");
    EXPECT_EQ(frame.renderer()->textRenderCount(), 1u);
    EXPECT_EQ(frame.renderer()->cachedTextCount(), 1u);
    const Box blueInk = InkBox(blue, kBlack);
    ASSERT_FALSE(blueInk.empty());
    EXPECT_EQ(blueInk.left, redInk.left);
    const InkCount shades = CountInk(blue, kBlack, [](Rgb p) { return p[0] == 0 && p[1] == 0; });
    EXPECT_EQ(shades.matching, shades.ink);
    EXPECT_GT(CountInk(blue, kBlack, [](Rgb p) { return p[2] > 200; }).matching, 5);

    // A new size is a new texture.
    list.commands.back().fontSize = 22;
    frame.Render(list);
    EXPECT_EQ(frame.renderer()->textRenderCount(), 2u);
}

TEST_F(OffscreenRenderTest, UnusedTextsAreEvicted) {
    OffscreenFrame frame(64, 32, kFont);
    ASSERT_TRUE(frame.ok()) << frame.error();
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back(std::to_string(i));
    DrawList list;
    const std::string stays = "gold";
    // A counting label: a new text every frame, plus one that is always drawn.
    for (const std::string& t : texts) {
        list.Clear();
        list.AddText(&t, 12, Color::White(), Rect{0, 0, 64, 32}, TextAnchor::MiddleCenter);
        list.AddText(&stays, 12, Color::White(), Rect{0, 0, 64, 16}, TextAnchor::MiddleCenter);
        frame.Render(list);
    }
    EXPECT_EQ(frame.renderer()->cachedTextCount(), 41u);
    list.Clear();
    list.AddText(&stays, 12, Color::White(), Rect{0, 0, 64, 16}, TextAnchor::MiddleCenter);
    for (int i = 0; i < 200; ++i) frame.Render(list);
    EXPECT_EQ(frame.renderer()->cachedTextCount(), 1u);
    EXPECT_EQ(frame.renderer()->textRenderCount(), 41u);
}

TEST_F(OffscreenRenderTest, ManyDistinctTextsInOneBurstStayBounded) {
    OffscreenFrame frame(64, 32, kFont);
    ASSERT_TRUE(frame.ok()) << frame.error();
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) texts.push_back(std::to_string(i));
    DrawList list;
    for (int i = 0; i < 400; i += 50) {
        list.Clear();
        for (int j = i; j < i + 50; ++j)
            list.AddText(&texts[static_cast<size_t>(j)], 10, Color::White(), Rect{0, 0, 64, 32},
                         TextAnchor::MiddleCenter);
        frame.Render(list);
    }
    EXPECT_LE(frame.renderer()->cachedTextCount(), 256u + 50u);
}

TEST(RenderToPngErrors, ReportsBadSizesAndUnwritablePaths) {
    DrawList list;
    list.AddRect(Rect{0, 0, 4, 4}, Color::Red());
    std::string err;
    EXPECT_FALSE(RenderToPng(list, 0, 10, "/tmp/unused.png", &err, kFont));
    EXPECT_NE(err.find("size"), std::string::npos) << err;
    err.clear();
    EXPECT_FALSE(RenderToPng(list, 4, 4, "/proc/airroutes/shot.png", &err, kFont));
    EXPECT_FALSE(err.empty());
    RgbaImage img;
    err.clear();
    EXPECT_FALSE(LoadPng("/nonexistent/x.png", &img, &err));
    EXPECT_FALSE(err.empty());
}

TEST(RenderToPngErrors, MissingFontStillDrawsShapes) {
    Log::SetStderr(false);
    TempDir tmp;
    const std::string text = "x";
    DrawList list;
    list.AddRect(Rect{0, 0, 4, 4}, Color::Red());
    list.AddText(&text, 12, Color::White(), Rect{0, 0, 8, 8}, TextAnchor::MiddleCenter);
    std::string err;
    const bool ok = RenderToPng(list, 8, 8, tmp.File("f.png"), &err, "/nonexistent/font.ttf");
    Log::SetStderr(true);
    ASSERT_TRUE(ok) << err;
    RgbaImage img;
    ASSERT_TRUE(LoadPng(tmp.File("f.png"), &img, &err)) << err;
    EXPECT_EQ(RgbAt(img, 0, 7), kRed);
}

}  // namespace

namespace {

// A renderer kept from frame to frame copies the still leading part of the
// picture (the map) from what it drew before: every frame must still come
// out pixel for pixel as a renderer drawing it all anew does, when only the
// plane on top moves, when something in the map changes, when the whole map
// shifts by a pixel (the camera moved) and when it comes back.
TEST_F(OffscreenRenderTest, StillMapCopiedFromTheLastFramesLooksTheSameAsDrawnAnew) {
    DrawList art;  // an 8x8 image: top half red, bottom half blue
    art.AddRect(Rect{0, 4, 8, 4}, Color::Red());
    art.AddRect(Rect{0, 0, 8, 4}, Color{0, 0, 1, 1});
    std::string err;
    ASSERT_TRUE(RenderToPng(art, 8, 8, tmp.File("art.png"), &err, kFont)) << err;
    Sprite tree;
    tree.id = 7;
    tree.filePath = tmp.File("art.png");

    // The map: ground, then 150 translucent patches and trees in turn (each
    // its own command), then the plane, which moves every frame.
    auto frame = [&](float shift, float tint, float planeX) {
        DrawList list;
        list.AddRect(Rect{0, 0, 64, 64}, Color{0.1f, 0.4f, 0.6f, 1});
        for (int i = 0; i < 150; ++i) {
            const Rect r{shift + static_cast<float>(i % 15) * 4.3f, static_cast<float>(i / 15) * 6.1f, 5.5f, 4.5f};
            if (i % 2 == 0)
                list.AddRect(r, Color{tint, 0.8f, 0.2f, 0.5f});
            else
                list.AddRect(r, Color{1, 1, 1, 0.7f}, &tree);
        }
        list.AddRect(Rect{planeX, 20, 6, 6}, Color::White(), &tree);
        return list;
    };
    struct Step {
        float shift, tint;
        bool copied;  // whether this frame copies the still picture
    };
    const Step steps[] = {
        {0, 0.3f, false},    // first frame: nothing to compare with
        {0, 0.3f, true},     // the same map twice: drawn once, copied
        {0, 0.3f, true},     //
        {0, 0.6f, false},    // a patch of the map changed colour
        {0, 0.6f, true},     //
        {1.5f, 0.6f, false}, // the camera moved
        {0.0f, 0.6f, false}, // and back
        {0.0f, 0.6f, true},
    };
    OffscreenFrame kept(64, 64, kFont);
    ASSERT_TRUE(kept.ok()) << kept.error();
    for (size_t f = 0; f < std::size(steps); ++f) {
        const DrawList list = frame(steps[f].shift, steps[f].tint, 3.0f * static_cast<float>(f));
        kept.Render(list);
        EXPECT_EQ(kept.renderer()->stillCommandCount() > 0, steps[f].copied) << "frame " << f;
        const RgbaImage got = Save(kept, "kept.png");
        const RgbaImage want = Render(list, 64, 64);
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        int differ = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) differ += got.rgba[i] != want.rgba[i];
        EXPECT_EQ(differ, 0) << "frame " << f;
    }
}

}  // namespace
