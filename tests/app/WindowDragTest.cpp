// The real window under Xvfb with the mouse driven by xdotool: dragging from
// one owned airport to another draws the route, and a plane flies it and pays;
// Esc closes the pop-up on top.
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

    // The game in a real window on this test's display, closing itself after
    // `frames` frames at the latest (the tests end it sooner).
    void LaunchWindowGame(int frames) {
        game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            setenv("DISPLAY", disp.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            const std::string bound = std::to_string(frames);
            execl(Bin().c_str(), Bin().c_str(), "--data-dir", data.c_str(), "--frames", bound.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    bool GameRuns() {
        if (game > 0 && waitpid(game, &status, WNOHANG) == game) game = -1;
        return game > 0;
    }
    // Each wait is for something to happen, never a fixed time: a loaded
    // machine only makes it take longer. The game ending first (crashed, or
    // at its frame bound) ends it too.
    template <class F>
    bool WaitFor(F&& done) {
        while (GameRuns()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The game's window and where it stands on the screen.
    void FindGameWindow(std::string& win, int& x, int& y) {
        std::string out;
        ASSERT_TRUE(WaitFor([&] { return X("xdotool search --name '^Air Routes$'", &win) == 0 && !win.empty(); }))
            << "no game window";
        win = win.substr(0, win.find('\n'));
        ASSERT_EQ(X("xdotool getwindowgeometry --shell " + win, &out), 0) << out;
        std::sscanf(out.c_str() + out.find("X="), "X=%d", &x);
        std::sscanf(out.c_str() + out.find("Y="), "Y=%d", &y);
    }
    int status = 0;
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

    xvfb = StartXvfb(&disp);
    ASSERT_GE(xvfb, 0) << "Xvfb did not start";
    // The test ends the run itself (SIGTERM quits like closing the window);
    // the frame bound only keeps a stuck run from going on for ever.
    ASSERT_NO_FATAL_FAILURE(LaunchWindowGame(9000));
    // The window, and its first frame drawn (the screen is no longer black).
    std::string win;
    int winX = 0, winY = 0;
    ASSERT_NO_FATAL_FAILURE(FindGameWindow(win, winX, winY));
    const std::string shot = ShotPath("window_route.png");
    engine::RgbaImage img;
    std::string err;
    auto grab = [&] { return X("import -window root " + shot, &out) == 0 && engine::LoadPng(shot, &img, &err); };
    ASSERT_TRUE(WaitFor([&] {
        if (!grab()) return false;
        const auto px = img.At(winX + 270, winY + 480);
        return px[0] + px[1] + px[2] > 60;
    })) << "the window never drew a frame";

    // Press on airport 1, drag in small steps, release on airport 2.
    ASSERT_EQ(X(fmt::format("xdotool mousemove --window {} {} {} mousedown 1", win, x1, y1), &out), 0) << out;
    for (int i = 1; i <= 24; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        X(fmt::format("xdotool mousemove --window {} {} {}", win, x1 + (x2 - x1) * i / 24, y1 + (y2 - y1) * i / 24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(X("xdotool mouseup 1", &out), 0) << out;

    // The track shows on screen: blue dashes (#2F7BFF, bluer than the sea) between the two airports.
    int blue = 0;
    const bool shown = WaitFor([&] {
        if (!grab()) return false;
        blue = 0;
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
                const auto px = img.At(x + winX, y + winY);
                blue += px[2] > 235 && px[0] < 75 && px[1] > 100 && px[1] < 145;
            }
        return blue > 40;
    });
    EXPECT_TRUE(shown) << "no track dots between the airports (" << blue << " blue pixels)";

    // The saved store (written at the end of every frame) gets the route from
    // 1 to 2, then the pay of an arrival.
    auto saved = [&](const std::string& key) {
        std::string value;
        return Shell(Bin() + " prefs get " + key + " --data-dir " + data.string(), &value) == 0 ? value
                                                                                                 : std::string{};
    };
    EXPECT_TRUE(WaitFor([&] {
        const std::string gold = saved("Gold");
        return !gold.empty() && std::stod(gold) > 1500.0;
    })) << "no pay arrived: Gold " << saved("Gold");

    // SIGTERM quits the way closing the window does: the game saves and exits 0.
    ASSERT_GT(game, 0) << "the game ended before it was asked to";
    kill(game, SIGTERM);
    waitpid(game, &status, 0);
    game = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const auto lines = nlohmann::json::parse(saved("Area_1_LINE_LIST"), nullptr, false);
    ASSERT_TRUE(lines.is_object()) << saved("Area_1_LINE_LIST");
    ASSERT_EQ(lines["target"].size(), 1u) << lines.dump();
    EXPECT_EQ(lines["target"][0]["startIndex"], 1);
    EXPECT_EQ(lines["target"][0]["finishIndex"], 2);
    EXPECT_GE(lines["target"][0]["dotPosList"].size(), 5u);
    EXPECT_GT(std::stod(saved("Gold")), 1500.0);
}

TEST_F(WindowDragTest, EscClosesTheShopInTheWindow) {
    std::string out;
    if (Shell("command -v Xvfb && command -v xdotool && command -v import", &out) != 0)
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    for (const char* kv : {"Airport_1_2_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"})
        ASSERT_EQ(Shell(Bin() + " prefs set " + kv + " --data-dir " + data.string(), &out), 0) << out;
    // A route flying (drawn headless, kept in the store): the world earns and the side buttons show.
    ASSERT_EQ(RunScript("frames 2\ndrag-airports 1 2\nwait 3\n", &out), 0) << out;

    xvfb = StartXvfb(&disp);
    ASSERT_GE(xvfb, 0) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(LaunchWindowGame(3000));
    std::string win;
    int winX = 0, winY = 0;
    ASSERT_NO_FATAL_FAILURE(FindGameWindow(win, winX, winY));
    const std::string shot = ShotPath("window_esc.png");
    engine::RgbaImage img;
    std::string err;
    // The middle of the 540 x 960 window: the shop's dark card while it is open, the green map otherwise.
    auto middleIsDark = [&](bool& dark) {
        if (X("import -window root " + shot, &out) != 0 || !engine::LoadPng(shot, &img, &err)) return false;
        const auto px = img.At(winX + 270, winY + 300);
        dark = px[0] + px[1] + px[2] < 200 && px[2] > px[1];
        return true;
    };
    bool dark = false;
    ASSERT_TRUE(WaitFor([&] { return middleIsDark(dark) && !dark && img.At(winX + 270, winY + 300)[1] > 120; }))
        << "the map never showed";
    // The shop button: the right column's first button (540 x 960 is the layout at 3/4 scale).
    ASSERT_EQ(X(fmt::format("xdotool mousemove --window {} 489 230 click 1", win), &out), 0) << out;
    ASSERT_TRUE(WaitFor([&] { return middleIsDark(dark) && dark; })) << "the shop did not open";
    ASSERT_EQ(X("xdotool key Escape", &out), 0) << out;
    EXPECT_TRUE(WaitFor([&] { return middleIsDark(dark) && !dark; })) << "Esc left the shop open";
}

}  // namespace
