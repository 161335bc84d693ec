// A renderer kept from frame to frame copies what stayed the same above the
// still map (scenery standing over the moving plane shadows, labels, a
// clipped panel) from a picture it drew before and mends only the patches
// that moving things touch; on a target that keeps its pixels (a texture, the
// window on Mesa's software rasterisers) it puts back only the places the
// frame before mended instead of copying the whole picture. Every frame must
// come out pixel for pixel as a
// renderer drawing it all anew does, on SDL's software renderer (headless
// screenshots) and on its OpenGL one (the window, llvmpipe under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BackendTestSupport.h"
#include "app/AppRun.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/RasterTarget.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"

using namespace engine;
using namespace engine::backendtest;

namespace {

constexpr int kSize = 96;

// What changes from one frame to the next.
struct Step {
    float shift = 0;          // the camera: moves everything
    float tint = 0.3f;        // one scenery patch's colour
    int counter = 100;        // a number in the top bar
    bool gain = false;        // a gain label shown between the scenery and the bar
    bool copied = false;      // whether this frame copies the upper still picture
    // Whether it copies that picture whole on a target that keeps its pixels
    // (else it puts back only the patches of the frame before).
    bool whole = false;
};

struct Scene {
    Sprite tree;
    std::string label = "LABEL", gainText = "+25", panelText = "PANEL", counterText;

    // Ground and 150 patches (the still map), plane shadows moving under 24
    // scenery items, the gain label, a clipped panel, the counter, and the
    // plane on top.
    DrawList Frame(const Step& s, int f) {
        DrawList list;
        list.AddRect(Rect{0, 0, kSize, kSize}, Color{0.1f, 0.4f, 0.6f, 1});
        for (int i = 0; i < 150; ++i) {
            const Rect r{s.shift + static_cast<float>(i % 15) * 6.3f, static_cast<float>(i / 15) * 9.1f, 7.5f, 6.5f};
            list.AddRect(r, Color{0.2f, 0.8f, 0.2f, 0.5f});
        }
        // Two shadows crossing the scenery, one of them turned.
        const float x = 4.0f + 5.0f * static_cast<float>(f);
        list.AddQuad({x, 30}, {x + 9, 33}, {x + 6, 42}, {x - 3, 39}, Color{0, 0, 0, 0.45f}, &tree);
        list.AddRect(Rect{80.0f - x * 0.7f, 52, 8, 8}, Color{0, 0, 0, 0.45f}, &tree);
        for (int i = 0; i < 24; ++i) {
            const Rect r{s.shift + static_cast<float>(i % 8) * 11.7f, 26.0f + static_cast<float>(i / 8) * 12.5f, 8.5f,
                         9.5f};
            if (i % 2 == 0)
                list.AddRect(r, Color{i == 6 ? s.tint : 0.9f, 0.5f, 0.3f, 0.75f});
            else
                list.AddRect(r, Color{1, 1, 1, 0.85f}, &tree);
        }
        if (s.gain) {
            list.AddRect(Rect{40, 44, 20, 9}, Color{1, 0.9f, 0.2f, 0.8f});
            list.AddText(&gainText, 9, Color::White(), Rect{40, 44, 20, 9}, TextAnchor::MiddleCenter, true);
        }
        list.AddText(&label, 10, Color{1, 1, 0.6f, 1}, Rect{s.shift + 10, 14, 40, 10}, TextAnchor::MiddleLeft);
        list.PushClip(Rect{60, 4, 30, 16});
        list.AddRect(Rect{56, 0, 40, 24}, Color{0.3f, 0.1f, 0.5f, 0.7f});
        list.AddText(&panelText, 11, Color::White(), Rect{58, 4, 40, 16}, TextAnchor::MiddleLeft, true);
        list.PopClip();
        counterText = fmt::format("{}", s.counter);
        list.AddRect(Rect{0, 82, kSize, 14}, Color{0.05f, 0.05f, 0.1f, 0.85f});
        list.AddText(&counterText, 12, Color::White(), Rect{4, 82, 60, 14}, TextAnchor::MiddleLeft, true);
        // The plane flies over the clipped panel and the bar.
        const float px = 2.0f + 7.0f * static_cast<float>(f);
        list.AddRect(Rect{px, 8.0f + 6.0f * static_cast<float>(f), 7, 7}, Color::White(), &tree);
        return list;
    }
};

const Step kSteps[] = {
    {0, 0.3f, 100, false, false, false},  // first frame: nothing to compare with
    {0, 0.3f, 100, false, true, true},    // the same but for the shadows and the plane: drawn once, copied
    {0, 0.3f, 100, false, true, false},   // kept: the shadows' and the plane's old places put back
    {0, 0.3f, 125, false, true, true},    // the counter changed: drawn anew without it, then only its patch mended
    {0, 0.3f, 125, true, true, false},    // a gain label came between the scenery and the bar
    {0, 0.3f, 150, false, true, false},   // and went: its place put back
    {0, 0.6f, 150, false, true, true},    // a scenery patch changed colour: drawn anew without it
    {0, 0.6f, 150, false, true, false},   //
    {1.5f, 0.6f, 150, false, false, false},  // the camera moved
    {1.5f, 0.6f, 150, false, true, true},    // and stays
    {1.5f, 0.6f, 150, false, true, false},   //
};

// Plays the steps on SDL's `driver` with a kept target and one drawing every
// frame anew; empty when every frame matched and the upper still picture was
// copied where expected, else what went wrong first. `keepsPixels`: whether
// the kept target is known to keep its pixels from frame to frame.
std::string PlaySteps(const std::string& driver, const std::string& treeFile, bool keepsPixels) {
    RasterTarget kept(driver, kSize, kSize, keepsPixels);
    if (!kept.ok()) return "no target: " + kept.error();
    Scene scene;
    scene.tree.id = 7;
    scene.tree.filePath = treeFile;
    for (size_t f = 0; f < std::size(kSteps); ++f) {
        const DrawList list = scene.Frame(kSteps[f], static_cast<int>(f));
        kept.Rasterise(list, Color::Black());
        const std::vector<uint32_t> got = kept.Pixels();
        const bool copied = kept.upperCommands() > 0;
        RasterTarget fresh(driver, kSize, kSize);
        if (!fresh.ok()) return "no target: " + fresh.error();
        fresh.Rasterise(list, Color::Black());
        const std::vector<uint32_t> want = fresh.Pixels();
        if (got.empty() || got.size() != want.size()) return fmt::format("frame {}: the pixels cannot be read", f);
        int differ = 0;
        for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
        if (differ > 0) return fmt::format("frame {}: {} pixels differ from drawing anew", f, differ);
        if (copied != kSteps[f].copied)
            return fmt::format("frame {}: the upper still picture was {}copied", f, copied ? "" : "not ");
        if (copied && kept.patches() == 0) return fmt::format("frame {}: copied without mending the moving things", f);
        const bool whole = copied && (kSteps[f].whole || !keepsPixels);
        if (kept.upperCopiedWhole() != whole)
            return fmt::format("frame {}: the upper still picture was {}copied whole", f, whole ? "not " : "");
    }
    return {};
}

// Both ways of drawing over the upper still picture: copying it whole each
// frame, and putting back only the last frame's patches on a target that
// keeps its pixels.
std::string PlayStepsBothWays(const std::string& driver, const std::string& treeFile) {
    for (const bool keeps : {false, true}) {
        const std::string failure = PlaySteps(driver, treeFile, keeps);
        if (!failure.empty()) return fmt::format("{}{}", keeps ? "target keeping its pixels, " : "", failure);
    }
    return {};
}

// The 8x8 tree image: top half red, bottom half blue.
std::string WriteTree(TempDir& tmp) {
    DrawList art;
    art.AddRect(Rect{0, 4, 8, 4}, Color::Red());
    art.AddRect(Rect{0, 0, 8, 4}, Color{0, 0, 1, 1});
    const std::string path = tmp.File("tree.png");
    std::string err;
    EXPECT_TRUE(RenderToPng(art, 8, 8, path, &err, kFont)) << err;
    return path;
}

TEST(UpperStillPictureTest, SceneryOverMovingShadowsLooksTheSameAsDrawnAnewInSoftware) {
    TempDir tmp;
    const std::string tree = WriteTree(tmp);
    // In a child: SDL's dummy video driver gives the software renderer a window.
    const int rc = RunInChild([&] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        const std::string failure = PlayStepsBothWays("software", tree);
        if (!failure.empty()) std::cerr << failure << "\n";
        return failure.empty() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0) << "the frames differ from drawing anew (see above)";
}

// The window's renderer: OpenGL on a display of its own, in a child process
// so that the test runner's SDL and environment stay as they are.
TEST(UpperStillPictureTest, SceneryOverMovingShadowsLooksTheSameAsDrawnAnewInOpenGl) {
    TempDir tmp;
    const std::string tree = WriteTree(tmp);
    std::string display;
    const pid_t xvfb = AppRun::StartXvfb(&display, "200x200x24");
    if (xvfb <= 0) GTEST_SKIP() << "Xvfb could not start";
    const int rc = RunInChild(
        [&] {
            ::unsetenv("SDL_VIDEODRIVER");
            ::setenv("DISPLAY", display.c_str(), 1);
            const std::string failure = PlayStepsBothWays("opengl", tree);
            if (failure.rfind("no target", 0) == 0) return 3;
            if (!failure.empty()) std::cerr << failure << "\n";
            return failure.empty() ? 0 : 1;
        },
        60);
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    if (rc == 3) GTEST_SKIP() << "no OpenGL renderer on the display";
    EXPECT_EQ(rc, 0) << "the frames differ from drawing anew (see above)";
}

}  // namespace

// A thing that moved for a while and then came to rest (a tween that ended)
// is mended as a patch while the picture holds, and joins the picture the
// next time it is drawn, however long it held before: the commands it is
// drawn from are kept now and then while it holds, not only when it breaks.
TEST(UpperStillPictureTest, SomethingThatCameToRestJoinsThePictureWhenItIsNextDrawn) {
    const int rc = RunInChild([&] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        RasterTarget target("software", kSize, kSize);
        if (!target.ok()) {
            std::cerr << "no target: " << target.error() << "\n";
            return 1;
        }
        std::string counter = "100";
        // Flat-coloured sprites of their own split the rectangles into commands.
        Sprite odd, even;
        odd.id = even.id = -1;
        const auto frame = [&](int f) {
            DrawList list;
            list.AddRect(Rect{0, 0, kSize, kSize}, Color{0.1f, 0.4f, 0.6f, 1});
            for (int i = 0; i < 150; ++i)  // the still map
                list.AddRect(Rect{static_cast<float>(i % 15) * 6.3f, static_cast<float>(i / 15) * 9.1f, 7.5f, 6.5f},
                             Color{0.2f, 0.8f, 0.2f, 0.5f});
            // A shadow moving under the scenery keeps the map still below it.
            list.AddRect(Rect{static_cast<float>(f % 60), 30, 6, 6}, Color{0, 0, 0, 0.45f}, &odd);
            // Twelve pieces of scenery; two are taken away at frame 70 (an
            // even number, so that the square stays a command of its own).
            for (int i = 0; i < (f < 70 ? 12 : 10); ++i)
                list.AddRect(Rect{static_cast<float>(i) * 7.5f, 40, 6, 6}, Color{0.9f, 0.5f, 0.3f, 0.75f},
                             i % 2 == 0 ? &even : &odd);
            // Slides in over the first ten frames, then rests.
            list.AddRect(Rect{10.0f + 2.0f * static_cast<float>(std::min(f, 9)), 60, 8, 8}, Color::White(), &even);
            list.AddText(&counter, 12, Color::White(), Rect{4, 80, 60, 14}, TextAnchor::MiddleLeft, true);
            return list;
        };
        for (int f = 0; f < 80; ++f) {
            target.Rasterise(frame(f), Color::Black());
            // The scenery and the counter; the square was still moving when
            // the picture was drawn.
            if (f == 69 && target.upperCommands() != 13) {
                std::cerr << "frame 69: " << target.upperCommands() << " commands in the picture, want 13\n";
                return 1;
            }
        }
        // Drawn anew at frame 70: the ten pieces left, the square and the counter.
        if (target.upperCommands() != 12) {
            std::cerr << "frame 79: " << target.upperCommands() << " commands in the picture, want 12\n";
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(rc, 0) << "see above";
}
