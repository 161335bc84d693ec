#include "ScreenshotSupport.h"
#include "core/CoreFixture.h"
#include "core/Send.h"
#include "support/TempDir.h"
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

// Each state screen shows its title in large light letters in the upper part
// of the screen, on a dark backdrop.
TEST_F(StateScreensShotTest, EachStateScreenShowsItsTitle) {
    struct Case {
        const char* window;
        int titleRow0, titleRow1;  // file rows holding the title
        bool (*ink)(Rgb);
    };
    const Case cases[] = {
        {"LoadingWindow", 470, 590, NearWhite},
        {"MainWindow", 210, 310, NearWhite},
        {"GameOverWindow", 480, 580, [](Rgb c) { return c.r > 200 && c.g < 140 && c.b < 140; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        WindowMgr::Instance().OpenWindow(c.window);
        if (std::string(c.window) == "LoadingWindow") Send::Post(SendType::LoadingProgress, 0.6f);
        Frames(30);
        const engine::RgbaImage img = Shoot(dir.Path(), std::string(c.window) + ".png");
        EXPECT_GT(Count(img, 60, c.titleRow0, 660, c.titleRow1, c.ink), 3000);
        EXPECT_TRUE(Dark(At(img, 5, 1275)));
        WindowMgr::Instance().CloseWindow(c.window);
        Frames(30);
    }
}

}  // namespace
