// The real window under Xvfb with the mouse driven by xdotool: dragging from
// one owned airport to another draws the route, and a plane flies it and pays.
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "AppRun.h"
#include "platform/backend/sdl/PngFile.h"

namespace {

struct WindowDragTest : AppRun {
    pid_t xvfb = -1;
    pid_t game = -1;
    std::string disp;

    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
    int X(const std::string& cmd, std::string* out = nullptr) { return Shell("DISPLAY=" + disp + " " + cmd, out); }
    // Where the shots go: AIRROUTES_SHOT_DIR when set, else the test's folder.
    std::string ShotPath(const std::string& name) const {
        const char* keep = std::getenv("AIRROUTES_SHOT_DIR");
        return ((keep && *keep) ? std::filesystem::path(keep) : dir) / name;
    }
};

TEST_F(WindowDragTest, DraggingBetweenTwoAirportsDrawsTheRouteAndAPlaneFliesIt) {
    std::string out;
    if (Shell("command -v Xvfb && command -v xdotool && command -v import", &out) != 0)
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    for (const char* kv : {"Airport_1_2_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"})
        ASSERT_EQ(Shell(Bin() + " prefs set " + kv + " --data-dir " + data.string(), &out), 0) << out;

    // Where airports 1 and 2 show at the start, read from a headless run
    // (the reference screen is the window's 540 x 960 at 4/3 scale).
    ASSERT_EQ(RunScript("frames 2\ndump where.json\n", &out), 0) << out;
    const auto where = ReadJson("where.json");
    const auto& ports = where["areas"][0]["airports"];
    auto windowPoint = [&](int i) {
        const auto& s = ports[static_cast<size_t>(i)]["screen"];
        return std::pair<int, int>{static_cast<int>(std::lround(s[0].get<double>() * 0.75)),
                                   static_cast<int>(std::lround(960.0 - s[1].get<double>() * 0.75))};
    };
    const auto [x1, y1] = windowPoint(0);
    const auto [x2, y2] = windowPoint(1);

    disp = ":" + std::to_string(140 + static_cast<int>(getpid() % 50));
    xvfb = StartXvfb(disp);
    ASSERT_GE(xvfb, 0);
    game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        setenv("DISPLAY", disp.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        // About 18 s at 60 frames a second: the drawing, a flight of ~6 s and spare.
        execl(Bin().c_str(), Bin().c_str(), "--data-dir", data.c_str(), "--frames", "1100",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the window.
    std::string win;
    for (int i = 0; i < 50 && win.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (X("xdotool search --name '^Air Routes$'", &win) != 0) win.clear();
    }
    ASSERT_FALSE(win.empty()) << "no game window";
    win = win.substr(0, win.find('\n'));
    // Where the window stands on the screen, for reading the screenshot.
    int winX = 0, winY = 0;
    ASSERT_EQ(X("xdotool getwindowgeometry --shell " + win, &out), 0) << out;
    std::sscanf(out.c_str() + out.find("X="), "X=%d", &winX);
    std::sscanf(out.c_str() + out.find("Y="), "Y=%d", &winY);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    // Press on airport 1, drag in small steps, release on airport 2.
    ASSERT_EQ(X(fmt::format("xdotool mousemove --window {} {} {} mousedown 1", win, x1, y1), &out), 0) << out;
    for (int i = 1; i <= 24; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        X(fmt::format("xdotool mousemove --window {} {} {}", win, x1 + (x2 - x1) * i / 24, y1 + (y2 - y1) * i / 24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(X("xdotool mouseup 1", &out), 0) << out;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string shot = ShotPath("window_route.png");
    ASSERT_EQ(X("import -window root " + shot, &out), 0) << out;

    int st = 0;
    waitpid(game, &st, 0);
    game = -1;
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;

    // The saved store has the route from 1 to 2, and the wallet has the pay of an arrival.
    ASSERT_EQ(Shell(Bin() + " prefs get Area_1_LINE_LIST --data-dir " + data.string(), &out), 0) << out;
    const auto lines = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(lines.is_object()) << out;
    ASSERT_EQ(lines["target"].size(), 1u) << out;
    EXPECT_EQ(lines["target"][0]["startIndex"], 1);
    EXPECT_EQ(lines["target"][0]["finishIndex"], 2);
    EXPECT_GE(lines["target"][0]["dotPosList"].size(), 5u);
    ASSERT_EQ(Shell(Bin() + " prefs get Gold --data-dir " + data.string(), &out), 0) << out;
    EXPECT_GT(std::stod(out), 1500.0) << out;

    // The track is on screen: blue dashes (#2F7BFF, bluer than the sea) between the two airports.
    engine::RgbaImage img;
    std::string err;
    ASSERT_TRUE(engine::LoadPng(shot, &img, &err)) << err;
    int blue = 0;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            const auto px = img.At(x + winX, y + winY);
            blue += px[2] > 235 && px[0] < 75 && px[1] > 100 && px[1] < 145;
        }
    EXPECT_GT(blue, 40) << "no track dots between the airports";
}

}  // namespace
