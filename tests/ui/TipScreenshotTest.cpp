#include "ScreenshotSupport.h"
#include "core/CoreFixture.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {

using namespace shottest;

struct TipScreenshotTest : CoreFixture {
    engine::testing::TempDir dir;
    void SetUp() override {
        CoreFixture::SetUp();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
    }
};

// The tip pill sits 220 px above the middle: x 40..680, file rows 364..476.
TEST_F(TipScreenshotTest, ATipReadsAtAGlanceOverAScreen) {
    WindowMgr::Instance().OpenWindow<MainWindow>();
    Frames(30);
    const engine::RgbaImage before = Shoot(dir.Path(), "tip_before.png");
    MsgTipWindow::Show("Not enough money!");
    Frames(20);  // the pop-in is over
    const engine::RgbaImage img = Shoot(dir.Path(), "tip.png");
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    // A dark pill with a yellow rim...
    EXPECT_TRUE(Dark(At(img, 90, 420)));
    EXPECT_GT(Count(img, 40, 360, 680, 480, Yellowish), 500);
    // ...and white lettering in its middle, where the screen behind has none.
    const int ink = Count(img, 160, 395, 560, 445, NearWhite);
    EXPECT_GT(ink, 1500);
    EXPECT_EQ(Count(img, 60, 395, 140, 445, NearWhite), 0);

    // Fading out, the same place holds far less ink; closed, the screen is as it was.
    Frames(90);
    const engine::RgbaImage fading = Shoot(dir.Path(), "tip_fading.png");
    EXPECT_LT(Count(fading, 160, 380, 560, 460, NearWhite), ink / 2);
    Frames(30);
    const engine::RgbaImage gone = Shoot(dir.Path(), "tip_gone.png");
    ASSERT_EQ(gone.rgba.size(), before.rgba.size());
    EXPECT_TRUE(gone.rgba == before.rgba);
}

}  // namespace
