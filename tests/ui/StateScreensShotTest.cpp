#include "ScreenshotSupport.h"
#include "UiControlsSupport.h"
#include "core/CoreFixture.h"
#include "core/Send.h"
#include "support/TempDir.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

namespace {

using namespace shottest;

struct StateScreensShotTest : CoreFixture {
    engine::testing::TempDir dir;
    void SetUp() override {
        CoreFixture::SetUp();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
    }
};

// Each state screen shows its title in large letters in the upper part of
// the screen, on a dark backdrop.
TEST_F(StateScreensShotTest, EachStateScreenShowsItsTitle) {
    struct Case {
        const char* window;
        const char* title;         // the title's path in the window
        const char* text;
        int titleRow0, titleRow1;  // rows from the top holding the title
    };
    const Case cases[] = {
        {"LoadingWindow", "Root/txtTitle", "Air Routes", 470, 590},
        {"MainWindow", "Root/txtTitle", "Air Routes", 210, 310},
        {"GameOverWindow", "Root/imgBG/txtTitle", "Game Over", 480, 580},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        WindowMgr::Instance().OpenWindow(c.window);
        if (std::string(c.window) == "LoadingWindow") Send::Post(SendType::LoadingProgress, 0.6f);
        Frames(30);
        const UiControl title = uitest::Control(*WindowMgr::Instance().GetWindow(c.window)->gameObject(), c.title);
        EXPECT_TRUE(title.shown);
        EXPECT_EQ(title.text, c.text);
        // Large: a third of the screen's width at least, and inside the band.
        EXPECT_GT(title.rect.width, 240.0f);
        const engine::Rect band{60.0f, 1280.0f - static_cast<float>(c.titleRow1), 600.0f,
                                static_cast<float>(c.titleRow1 - c.titleRow0)};
        EXPECT_TRUE(uitest::Inside(title.rect, band))
            << title.rect.x << "," << title.rect.y << " " << title.rect.width << "x" << title.rect.height;
        const engine::RgbaImage img = Shoot(dir.Path(), std::string(c.window) + ".png");
        EXPECT_TRUE(Dark(At(img, 5, 1275)));
        WindowMgr::Instance().CloseWindow(c.window);
        Frames(30);
    }
}

}  // namespace
