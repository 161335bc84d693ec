// The game binary end to end: start-up, restart, crash safety, a bad store,
// the store tool, no display, screenshots.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "AppRun.h"
#include "platform/backend/sdl/PngFile.h"

namespace fs = std::filesystem;

TEST_F(AppRun, FreshStartReachesBattleAndQuitSavesOnce) {
    std::string out;
    ASSERT_EQ(RunScript("wait 1\ndump before.json\nquit after.json\n", &out), 0) << out;
    const auto before = ReadJson("before.json");
    ASSERT_FALSE(before.is_discarded());
    ASSERT_GE(before["log"].size(), 2u);
    EXPECT_EQ(before["log"][0], "[I]  Launch Awake Begin......");
    EXPECT_EQ(before["log"][1], "[I]  VormelFrameWork Version:0.1.5");
    EXPECT_EQ(before["state"], "Battle");
    EXPECT_EQ(before["messages"]["StartBattle"], 1);
    EXPECT_FALSE(before["messages"].contains("SaveGame"));
    EXPECT_EQ(before["time"]["frames"], 60);
    const auto after = ReadJson("after.json");
    EXPECT_EQ(after["messages"]["SaveGame"], 1);
    // The store file is the owner's alone.
    EXPECT_EQ(fs::status(data / "prefs.sqlite").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AppRun, SecondRunReadsBackWhatTheFirstLeft) {
    std::string out;
    fs::create_directories(data);
    const std::string tool = Bin() + " prefs --data-dir " + data.string() + " set ";
    ASSERT_EQ(Shell(tool + "Grade int 4", &out), 0) << out;
    ASSERT_EQ(Shell(tool + "CUR_EXP float 12.75", &out), 0) << out;
    ASSERT_EQ(Shell(tool + "Gold string 123456789", &out), 0) << out;
    ASSERT_EQ(RunScript("wait 0.5\nquit first.json\n", &out), 0) << out;
    ASSERT_EQ(RunScript("wait 0.5\ndump second.json\n"
                        "expect prefs.Grade == 4\nexpect prefs.CUR_EXP == 12.75\nexpect prefs.Gold == \"123456789\"\n",
                        &out),
              0)
        << out;
    // Everything the first run left is back: every key, and the player's state.
    const auto first = ReadJson("first.json");
    const auto second = ReadJson("second.json");
    for (const auto& [key, value] : first["prefs"].items()) EXPECT_TRUE(second["prefs"].contains(key)) << key;
    for (const char* field : {"gold", "diamond", "grade", "exp", "guide", "areas", "missions"})
        EXPECT_EQ(first[field], second[field]) << field;
}

TEST_F(AppRun, KilledMidPlayKeepsTheStoreUsable) {
    std::string out;
    fs::create_directories(data);
    ASSERT_EQ(Shell(Bin() + " prefs --data-dir " + data.string() + " set Grade int 9", &out), 0) << out;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_EQ(Shell(Bin() + " prefs --data-dir " + data.string() + " get Grade", &out), 0) << out;
    EXPECT_EQ(out, "9\n");
    ASSERT_EQ(RunScript("wait 0.2\ndump d.json\n", &out), 0) << out;
    const auto d = ReadJson("d.json");
    EXPECT_EQ(d["prefs"]["Grade"], 9);
    for (const auto& line : d["log"]) EXPECT_EQ(line.get<std::string>().find("corrupt"), std::string::npos) << line;
}

// Killed after seconds of live play, the game restarts measuring only the
// moment it was really closed: the offline date followed the clock while it ran.
TEST_F(AppRun, KilledGameIsNotOfferedTheTimeItHadAlreadyPlayed) {
    std::string out;
    fs::create_directories(data);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const auto killedAt = static_cast<int64_t>(std::time(nullptr));
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_EQ(Shell(Bin() + " prefs --data-dir " + data.string() + " get OfflineDate", &out), 0) << out;
    const int64_t stamp = std::stoll(out);
    EXPECT_GE(stamp, killedAt - 1);
    EXPECT_LE(stamp, killedAt + 1);
    ASSERT_EQ(RunScript("frames 1\ndump d.json\n", &out), 0) << out;
    int64_t away = -1;
    const auto d = ReadJson("d.json");
    for (const auto& line : d["log"]) {
        const std::string text = line.get<std::string>();
        if (text.rfind("[I] OffTime :", 0) == 0) away = std::stoll(text.substr(13));
    }
    EXPECT_GE(away, 0);
    EXPECT_LE(away, 2);
}

// A headless game stopped for a while (SIGSTOP, a machine asleep) carries on
// from where it was: the frames it missed are not run all at once afterwards.
// It plays a fixed number of frames (--seconds of game time), so the time it
// ran, less the time it was held stopped, is never shorter than those frames
// take at their pace (a few frames of lag aside), however loaded the machine
// or late this test; one that ran the missed frames at once would finish
// the moment it was continued. It is stopped only once its log shows it
// booted, and some frames later, so that the stop falls in play.
TEST_F(AppRun, StoppedHeadlessGameDoesNotRunTheMissedFramesAtOnce) {
    using Clock = std::chrono::steady_clock;
    constexpr double kPlaySeconds = 3.0;
    fs::create_directories(data);
    const auto started = Clock::now();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string seconds = fmt::format("{}", kPlaySeconds);
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--seconds", seconds.c_str(), "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Its boot ends with the offline time it found.
    const auto booted = [&] {
        std::ifstream log(data / "airroutes.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str().find("OffTime :") != std::string::npos;
    };
    while (!booted() && Clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(booted());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Measured inside the stop: signals are delivered as they are sent.
    kill(pid, SIGSTOP);
    const auto stopped = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const auto continued = Clock::now();
    kill(pid, SIGCONT);
    int st = 0;
    waitpid(pid, &st, 0);
    const auto ended = Clock::now();
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    const double ran = std::chrono::duration<double>((ended - started) - (continued - stopped)).count();
    // 180 frames at 60 a second; a game that ran the missed ones at once
    // would have run for little more than the 0.3 s before the stop.
    EXPECT_GE(ran, kPlaySeconds - 0.5) << "ran " << ran << " s besides the stop";
}

TEST_F(AppRun, GarbageStoreIsSetAsideReportedAndTheGameStarts) {
    fs::create_directories(data);
    const std::string garbage = "this is not a database, just some bytes\n";
    std::ofstream(data / "prefs.sqlite") << garbage;
    std::string out;
    ASSERT_EQ(RunScript("wait 0.5\ndump d.json\nexpect state == Battle\n", &out), 0) << out;
    bool reported = false;
    const auto dump = ReadJson("d.json");
    for (const auto& line : dump["log"])
        if (line.get<std::string>().rfind("[E]", 0) == 0 && line.get<std::string>().find("prefs.sqlite") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt", 0) != 0) continue;
        ++setAside;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), garbage);
    }
    EXPECT_EQ(setAside, 1);
}

TEST_F(AppRun, ScriptFailureNamesTheLineAndTheValues) {
    std::string out;
    EXPECT_EQ(RunScript("wait 0.1\n# a comment\nexpect state == Loading\n", &out), 1);
    EXPECT_NE(out.find(":3:"), std::string::npos) << out;
    EXPECT_NE(out.find("got Battle"), std::string::npos) << out;
}

TEST_F(AppRun, BadOptionsAndScriptLinesAreRefusedInOneLineWithStatus2) {
    // Each used to start a blank game, run for ever, run no frames or
    // overflow, or complain about something else.
    struct Case {
        const char* args;    // command line after the binary (a script run when `script` is set)
        const char* script;  // the script's text, or null
        const char* names;   // what the one line must name
    };
    const Case cases[] = {
        {"--headless --resources /nonexistent --seconds 1", nullptr, "/nonexistent"},
        {"--headless --resources /tmp --seconds 1", nullptr, "refdata"},
        {"--headless --seconds nan", nullptr, "--seconds"},
        {"--headless --seconds -5", nullptr, "--seconds"},
        {"--headless --seconds inf", nullptr, "--seconds"},
        {"", "wait -5\n", "wait"},
        {"", "wait nan\n", "'nan'"},
        {"", "frames -3\n", "frames"},
        {"", "wait 1e12\n", "1e12"},
        {"", "frames 2\nexpect state === Battle\n", "'==='"},
        {"", "jump 3\n", "unknown command 'jump'"},
        {"", "give gold inf\n", "give takes"},
        {"", "act fly 2\n", "unknown action 'fly'"},
        {"", "act upgrade-airport one\n", "'one'"},
    };
    for (const Case& c : cases) {
        std::string out;
        int rc;
        if (c.script) {
            const auto path = dir / "bad.txt";
            std::ofstream(path) << c.script;
            rc = Shell("timeout 20 " + Bin() + " --headless --seed 1 --data-dir " + data.string() + " --script " +
                           path.string(),
                       &out);
        } else {
            rc = Shell("timeout 20 " + Bin() + " --data-dir " + data.string() + " " + c.args, &out);
        }
        const std::string what = c.script ? c.script : c.args;
        EXPECT_EQ(rc, 2) << what << "\n" << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << what << "\n" << out;
        EXPECT_NE(out.find(c.names), std::string::npos) << what << "\n" << out;
    }
}

TEST_F(AppRun, StoreToolRoundTripsEveryKind) {
    std::string out;
    const std::string tool = Bin() + " prefs --data-dir " + data.string() + " ";
    ASSERT_EQ(Shell(tool + "set Name string 'a b'", &out), 0) << out;
    ASSERT_EQ(Shell(tool + "set Speed float 2.5", &out), 0) << out;
    ASSERT_EQ(Shell(tool + "set Level int -3", &out), 0) << out;
    EXPECT_EQ(Shell(tool + "set Level int 1.5", &out), 2);
    ASSERT_EQ(Shell(tool + "list", &out), 0);
    EXPECT_EQ(out, "Level\tint\t-3\nName\tstring\ta b\nSpeed\tfloat\t2.5\n");
    ASSERT_EQ(Shell(tool + "delete Name", &out), 0) << out;
    EXPECT_EQ(Shell(tool + "get Name", &out), 1);
}

TEST_F(AppRun, NoDisplaySaysSoInOneLineAndNamesHeadless) {
    std::string out;
    const int rc = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " + Bin() + " --data-dir " +
                             data.string(),
                         &out);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(AppRun, HeadlessScreenshotWritesTheFrame) {
    std::string out;
    ASSERT_EQ(RunScript("wait 0.2\nscreenshot shot.png\n", &out), 0) << out;
    engine::RgbaImage img;
    std::string err;
    ASSERT_TRUE(engine::LoadPng((dir / "shot.png").string(), &img, &err)) << err;
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.height, 1280);
}

TEST_F(AppRun, WindowUnderXvfbShowsTheRenderedFrame) {
    std::string out;
    if (Shell("command -v Xvfb && command -v import", &out) != 0) GTEST_SKIP() << "Xvfb or ImageMagick missing";
    std::string disp;
    const pid_t xvfb = StartXvfb(&disp);
    ASSERT_GE(xvfb, 0) << "Xvfb did not start";
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        setenv("DISPLAY", disp.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        execl(Bin().c_str(), Bin().c_str(), "--data-dir", data.c_str(), "--frames", "240", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Screenshots until one shows the drawn frame or the game has ended: a
    // loaded machine makes this slower, never wrong.
    const std::string shot = (dir / "window.png").string();
    engine::RgbaImage img;
    std::string err;
    int rc = -1, st = 0;
    bool ended = false;
    auto drawn = [&] {
        return rc == 0 && engine::LoadPng(shot, &img, &err) && img.width > 270 && img.height > 480 &&
               img.At(270, 480)[0] + img.At(270, 480)[1] + img.At(270, 480)[2] > 60;
    };
    for (;;) {
        ended = waitpid(game, &st, WNOHANG) == game;
        if (ended) break;
        rc = Shell("DISPLAY=" + disp + " import -window root " + shot, &out);
        if (drawn()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) waitpid(game, &st, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    ASSERT_TRUE(engine::LoadPng(shot, &img, &err)) << err;
    // The window (540 x 960 at the top-left) shows the camera's clear colour, not black.
    const auto px = img.At(270, 480);
    EXPECT_GT(static_cast<int>(px[0]) + px[1] + px[2], 60) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
}

TEST_F(AppRun, SigtermAndSighupQuitAndSaveInEveryMode) {
    // A stop signal runs the quit handling wherever the game is: the store is
    // folded in and closed (no write-ahead log left), what was played is
    // saved, and the status says how the run ended. Killed without it, the
    // log still held the last frames and a script run left nothing behind.
    std::string out;
    const bool haveXvfb = Shell("command -v Xvfb", &out) == 0;
    struct Case {
        const char* mode;  // "headless", "script" or "window"
        int sig;
        int status;  // the exit status after the signal
    };
    const Case cases[] = {
        {"headless", SIGTERM, 0}, {"headless", SIGHUP, 0},       {"script", SIGTERM, 128 + SIGTERM},
        {"script", SIGHUP, 128 + SIGHUP}, {"window", SIGTERM, 0}, {"window", SIGHUP, 0},
    };
    for (const Case& c : cases) {
        const std::string mode = c.mode;
        if (mode == "window" && !haveXvfb) continue;
        const std::string what = fmt::format("{} signal {}", mode, c.sig);
        fs::remove_all(data);
        fs::create_directories(data);
        ASSERT_EQ(Shell(Bin() + " prefs --data-dir " + data.string() + " set Gold string 4321", &out), 0) << out;
        const auto script = dir / "long.txt";
        std::ofstream(script) << "frames 1\ngive gold 1000\nwait 100000\n";
        pid_t xvfb = -1;
        std::string disp;
        if (mode == "window") {
            xvfb = StartXvfb(&disp);
            ASSERT_GT(xvfb, 0) << "Xvfb did not start";
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const char* bin = AR_BINARY;
            if (mode == "headless")
                execl(bin, bin, "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            else if (mode == "script")
                execl(bin, bin, "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
                      static_cast<char*>(nullptr));
            setenv("DISPLAY", disp.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            execl(bin, bin, "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Playing: the game has settled the time away (a log line) and runs frames.
        bool playing = false;
        for (int i = 0; i < 300 && !playing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream log(data / "airroutes.log");
            std::stringstream ss;
            ss << log.rdbuf();
            playing = ss.str().find("OffTime") != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, c.sig);
        int st = 0;
        waitpid(pid, &st, 0);
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        EXPECT_TRUE(playing) << what;
        EXPECT_TRUE(WIFEXITED(st)) << what << ": ended by signal " << (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
        if (WIFEXITED(st)) {
            EXPECT_EQ(WEXITSTATUS(st), c.status) << what;
        }
        const fs::path wal = data / "prefs.sqlite-wal";
        EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0) << what << ": the write-ahead log was left";
        ASSERT_EQ(Shell(Bin() + " prefs --data-dir " + data.string() + " get Gold", &out), 0) << what << out;
        EXPECT_EQ(out, mode == "script" ? "5321\n" : "4321\n") << what;
    }
}

// A headless run laid out on a phone's screen: --size sets the screen as it
// sets the window, the dump says what the layout had to fit into, and a notch
// given later takes its margin.
TEST_F(AppRun, HeadlessSizeSetsTheScreenTheLayoutFits) {
    std::string out;
    ASSERT_EQ(RunScript("frames 2\ndump a.json\nsafe-area 44 34 0 0\ndump b.json\n", &out, "--size 450x975"), 0) << out;
    const auto a = ReadJson("a.json");
    EXPECT_EQ(a["screen"]["size"], (nlohmann::json{450, 975}));
    EXPECT_EQ(a["screen"]["safeArea"]["top"], 0.0);
    const auto b = ReadJson("b.json");
    EXPECT_EQ(b["screen"]["safeArea"]["top"], 44.0);
    EXPECT_EQ(b["screen"]["safeArea"]["bottom"], 34.0);

    // Without --size a headless run keeps the layout's own 720 x 1280.
    ASSERT_EQ(RunScript("frames 2\ndump c.json\n", &out), 0) << out;
    EXPECT_EQ(ReadJson("c.json")["screen"]["size"], (nlohmann::json{720, 1280}));
}
