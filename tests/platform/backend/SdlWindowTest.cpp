#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "platform/backend/sdl/DataDir.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/time/Time.h"

using namespace engine;
using namespace engine::backendtest;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PointCase {
    float x, y;
    int winW, winH, outW, outH;
    Vector2 expected;
};

class WindowPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(WindowPointTest, MapsTopLeftWindowPointsToBottomLeftPixels) {
    const PointCase c = GetParam();
    const Vector2 p = WindowPointToScreen(c.x, c.y, c.winW, c.winH, c.outW, c.outH);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Points, WindowPointTest,
                         ::testing::Values(PointCase{0, 0, 540, 960, 540, 960, {0, 959}},      // top-left
                                           PointCase{539, 959, 540, 960, 540, 960, {539, 0}},  // bottom-right
                                           PointCase{100, 200, 540, 960, 540, 960, {100, 759}},
                                           // High-density: one window point is 2x2 pixels.
                                           PointCase{0, 0, 270, 480, 540, 960, {0, 958}},
                                           PointCase{269, 479, 270, 480, 540, 960, {538, 0}}));

TEST(FramePacing, NextFrameIsDueOnePeriodAfterTheLastWasDueUnlessAWholePeriodIsLost) {
    constexpr uint64_t kPeriod = 1000;
    struct Case {
        const char* name;
        uint64_t due, now, next;
    } cases[] = {
        {"frame done early: wait for the timeline", 5000, 5300, 6000},
        {"woke late, frame done before the next is due", 5000, 5990, 6000},
        {"frame ran long: the next starts at once, timeline kept", 5000, 6400, 6000},
        {"just under a period behind: still caught up", 5000, 6999, 6000},
        {"a whole period behind: the timeline restarts now", 5000, 7000, 7000},
        {"a stall of seconds: no burst of frames", 5000, 95000, 95000},
    };
    for (const Case& c : cases) EXPECT_EQ(NextFrameStart(c.due, c.now, kPeriod), c.next) << c.name;
}

TEST(FramePacing, SixtyFramesASecondHoldWhenEveryWakeUpComesLate) {
    // A loop whose sleeps each overshoot by a fifth of a frame and whose
    // frames take half a frame: 600 frames must still take ten seconds, not
    // 12 (a loop that counts each period from its late start drifts so).
    constexpr uint64_t kPeriod = 16'666'667;  // ns at 60 fps
    const uint64_t late = kPeriod / 5, work = kPeriod / 2;
    uint64_t due = 0, now = 0;
    for (int frame = 0; frame < 600; ++frame) {
        now = std::max(now, due) + (now < due ? late : 0);  // the sleep ends late
        now += work;
        due = NextFrameStart(due, now, kPeriod);
    }
    EXPECT_EQ(due, 600 * kPeriod);
}

// An X display nobody on this machine serves: no server holds its lock file
// or its socket.
std::string UnservedDisplay() {
    for (int n = 87;; ++n) {
        const std::string num = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + num + "-lock") && !std::filesystem::exists("/tmp/.X11-unix/X" + num))
            return ":" + num;
    }
}
constexpr const char* kUnserved = "unserved";

// HasDisplay in a child with the display variables replaced; the reason comes back in a file.
struct DisplayCase {
    const char* display;
    const char* videoDriver;
    bool expected;
    const char* reasonMentions;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << "DISPLAY=" << (c.display ? c.display : "unset")
        << ",SDL_VIDEODRIVER=" << (c.videoDriver ? c.videoDriver : "unset");
}

class HasDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(HasDisplayTest, AnswersWithoutHangingOrCrashing) {
    const DisplayCase c = GetParam();
    const std::string unserved = UnservedDisplay();
    const bool isUnserved = c.display && std::string(c.display) == kUnserved;
    const char* display = isUnserved ? unserved.c_str() : c.display;
    const std::string mentions = isUnserved ? "display " + unserved : c.reasonMentions;
    TempDir tmp;
    const std::string reasonFile = tmp.File("why.txt");
    const int rc = RunInChild([&] {
        Log::SetStderr(false);
        if (display) ::setenv("DISPLAY", display, 1); else ::unsetenv("DISPLAY");
        if (c.videoDriver) ::setenv("SDL_VIDEODRIVER", c.videoDriver, 1); else ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("WAYLAND_DISPLAY");
        std::string why;
        const bool has = HasDisplay(&why);
        WriteFile(reasonFile, why);
        return has ? 1 : 0;
    });
    ASSERT_GE(rc, 0) << "the check crashed or hung";
    EXPECT_EQ(rc == 1, c.expected);
    const std::string why = ReadFile(reasonFile);
    if (!c.expected) {
        EXPECT_NE(why.find(mentions), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, HasDisplayTest,
    ::testing::Values(DisplayCase{nullptr, nullptr, false, "DISPLAY"},
                      // An X display nobody serves.
                      DisplayCase{kUnserved, nullptr, false, "display :"},
                      // A driver the user picked is taken as given.
                      DisplayCase{nullptr, "dummy", true, ""}));

TEST(RunWindowedNoDisplay, FailsWithAReasonAndRunsNoCallback) {
    TempDir tmp;
    const std::string reasonFile = tmp.File("why.txt");
    const int rc = RunInChild([&] {
        Log::SetStderr(false);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        WindowOptions opt;
        WindowCallbacks cb;
        bool called = false;
        cb.onStart = [&] { called = true; };
        std::string err;
        const bool ok = RunWindowed(opt, cb, &err);
        WriteFile(reasonFile, err);
        return ok ? 1 : (called ? 2 : 0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_NE(ReadFile(reasonFile).find("DISPLAY"), std::string::npos);
}

// The probe that found a display leaves SDL's video started for the window,
// which takes it over and stops it when it closes: video starts once a run.
TEST(HasDisplayThenWindow, StartsVideoOnceAndStopsItWithTheWindow) {
    TempDir tmp;
    const std::string reasonFile = tmp.File("why.txt");
    const int rc = RunInChild([&] {
        Log::SetStderr(false);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string why;
        if (!HasDisplay(&why)) return 1;
        if (!VideoStarted()) return 2;  // the probe stopped it again
        WindowOptions opt;
        opt.maxFrames = 1;
        opt.fontPath = kFont;
        WindowCallbacks cb;
        if (!RunWindowed(opt, cb, &why)) {
            WriteFile(reasonFile, why);
            return 3;
        }
        return !VideoStarted() ? 0 : 4;  // 4: still held after the window closed
    });
    EXPECT_EQ(rc, 0) << ReadFile(reasonFile);
}

// The loop itself, on SDL's dummy video driver (a window with no screen).
class RunWindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Get().Reset();
        // Render passes stay registered for the whole test run, so this one only draws while a test wants it.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Engine::Get().AddRenderPass(1000, [](DrawList& list) {
                if (drawMarker) list.AddRect(Rect{0, 0, 20, 10}, Color::Red());
            });
        }
        drawMarker = true;
    }
    void TearDown() override {
        drawMarker = false;
        Engine::Get().Reset();
    }
    static inline bool drawMarker = false;
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    TempDir tmp;
};

TEST_F(RunWindowedTest, RunsTheFrameLoopAndCallsBackInOrder) {
    std::vector<std::string> calls;
    std::vector<float> dts;
    WindowOptions opt;
    opt.maxFrames = 5;
    opt.fps = 200;
    opt.fontPath = kFont;
    opt.clearColor = Color{0, 0, 1, 1};
    WindowCallbacks cb;
    cb.onStart = [&] { calls.push_back("start"); };
    cb.beforeStep = [&] { calls.push_back("before"); };
    cb.afterFrame = [&] {
        calls.push_back("after");
        dts.push_back(Time::unscaledDeltaTime);
    };
    cb.onQuit = [&] { calls.push_back("quit"); };
    const std::string shot = tmp.File("shots/frame3.png");
    cb.wantScreenshot = [&]() -> std::string { return Time::frameCount == 3 ? shot : std::string{}; };

    std::string err;
    ASSERT_TRUE(RunWindowed(opt, cb, &err)) << err;

    std::vector<std::string> expected{"start"};
    for (int i = 0; i < 5; ++i) {
        expected.push_back("before");
        expected.push_back("after");
    }
    expected.push_back("quit");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Time::frameCount, 5);
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);
    for (float dt : dts) {
        EXPECT_GT(dt, 0.0f);
        EXPECT_LE(dt, 0.1f);
    }
    // Frames after the first are paced to about 5 ms.
    EXPECT_GE(dts.back(), 0.004f);

    RgbaImage img;
    ASSERT_TRUE(LoadPng(shot, &img, &err)) << err;
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    EXPECT_EQ(RgbAt(img, 0, 959), (Rgb{255, 0, 0}));   // the marker, bottom-left
    EXPECT_EQ(RgbAt(img, 19, 950), (Rgb{255, 0, 0}));
    EXPECT_EQ(RgbAt(img, 0, 0), (Rgb{0, 0, 255}));     // clear colour
    EXPECT_EQ(RgbAt(img, 20, 959), (Rgb{0, 0, 255}));
}

TEST_F(RunWindowedTest, QuitRequestedByTheGameEndsTheLoopAfterThatFrame) {
    int before = 0, quits = 0;
    WindowOptions opt;
    opt.fps = 0;
    opt.fontPath = kFont;
    WindowCallbacks cb;
    cb.beforeStep = [&] {
        if (++before == 3) Engine::Get().quitRequested = true;
    };
    cb.onQuit = [&] { ++quits; };
    std::string err;
    ASSERT_TRUE(RunWindowed(opt, cb, &err)) << err;
    EXPECT_EQ(before, 3);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Time::frameCount, 3);
}

// The browser's main loop runs the window's frames one call at a time: each
// call is one whole frame, and once the loop has ended a call does nothing.
TEST_F(RunWindowedTest, FramesRunOneAtATimeWhenAHostDrivesThem) {
    std::vector<std::string> calls;
    WindowOptions opt;
    opt.maxFrames = 2;
    opt.fps = 0;
    opt.fontPath = kFont;
    WindowCallbacks cb;
    cb.onStart = [&] { calls.push_back("start"); };
    cb.beforeStep = [&] { calls.push_back("before"); };
    cb.afterFrame = [&] { calls.push_back("after"); };
    cb.onQuit = [&] { calls.push_back("quit"); };
    std::string err;
    auto window = OpenWindowFrames(opt, cb, &err);
    ASSERT_TRUE(window) << err;
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));

    EXPECT_TRUE(window->Frame());
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "before", "after"}));
    EXPECT_EQ(Time::frameCount, 1);
    EXPECT_FALSE(window->Frame());  // the last of maxFrames ends the loop
    EXPECT_FALSE(window->Frame());  // and nothing runs after it
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "before", "after", "before", "after", "quit"}));
    EXPECT_EQ(Time::frameCount, 2);
}

TEST(DefaultDataDir, IsTheCreatedPreferenceFolder) {
    TempDir tmp;
    ScopedEnv xdg("XDG_DATA_HOME", tmp.Path().c_str());
    const std::string dir = DefaultDataDir();
    EXPECT_EQ(dir, tmp.Path() + "/AirRoutes/AirRoutes");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

}  // namespace
