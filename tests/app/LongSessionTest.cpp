// A long session end to end: the first area's ten routes flying, a boost bought and run out,
// five minutes in the background, a quit and a restart, a kill and a restart.
// Over every stretch of five minutes or more, the income the top bar shows is
// what the cash really grew by, and no second of play is paid twice.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

constexpr long long START = 1800000000;

struct LongSessionTest : AppRun {
    // The first area's five airports owned and its ten routes saved, read
    // off the map of a first start in a folder of its own.
    void Prepare() {
        std::string out;
        const auto probe = dir / "probe";
        ASSERT_EQ(Shell("cd " + dir.string() + " && printf 'frames 1\\ndump probe.json\\n' > probe.txt && " + Bin() +
                            " --headless --data-dir " + probe.string() + " --script probe.txt",
                        &out),
                  0)
            << out;
        std::vector<std::string> keys = {"GUIDE_INDEX int 4"};
        for (int i = 2; i <= 5; ++i) keys.push_back(fmt("Airport_1_%d_UNLOCK_STATE string Unlock", i));
        keys.push_back("Area_1_LINE_LIST string '" + TenRoutesOfTheFirstArea(ReadJson("probe.json")) + "'");
        for (const auto& kv : keys) {
            ASSERT_EQ(Shell(Bin() + " prefs set " + kv + " --data-dir " + data.string(), &out), 0) << out;
        }
    }
    static std::string fmt(const char* pattern, int n) {
        char buf[96];
        std::snprintf(buf, sizeof buf, pattern, n);
        return buf;
    }
    std::string Pref(const std::string& key) {
        std::string out;
        Shell(Bin() + " prefs get " + key + " --data-dir " + data.string(), &out);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Cash gained per second between two dumps against the income shown at
    // the first, which must not have changed by the second.
    static void ExpectShownIncomeIsEarned(const nlohmann::json& a, const nlohmann::json& b, const char* stretch) {
        const double seconds = b["time"]["game"].get<double>() - a["time"]["game"].get<double>();
        ASSERT_GE(seconds, 299.0) << stretch;
        const double shown = a["income"].get<double>();
        ASSERT_GT(shown, 0.0) << stretch;
        EXPECT_DOUBLE_EQ(b["income"].get<double>(), shown) << stretch;
        const double earned = (b["gold"].get<double>() - a["gold"].get<double>()) / seconds;
        EXPECT_NEAR(earned / shown, 1.0, 0.03) << stretch << ": shown " << shown << "/s, earned " << earned << "/s";
    }
    static std::string Clock(long long t) { return "--clock " + std::to_string(t); }
    // The seconds of the last "OffTime :" line of the log, -1 when none.
    static long long LastOffTime(const nlohmann::json& dump) {
        long long last = -1;
        for (const auto& l : dump["log"]) {
            const std::string line = l.get<std::string>();
            if (line.rfind("[I] OffTime :", 0) == 0) last = std::atoll(line.c_str() + 13);
        }
        return last;
    }
};

TEST_F(LongSessionTest, TheIncomeShownIsWhatTheRoutesPayAndNoTimeIsPaidTwice) {
    Prepare();
    std::string out;
    // First session: play, a boost, five minutes in the background, quit.
    ASSERT_EQ(RunScript("frames 2\nexpect routes.9.finish == 5\n"
                            "wait 20\ndump a0.json\nwait 300\ndump a1.json\n"
                            "give diamond 100\nact buy 7\nwait 5\ndump b0.json\nwait 600\ndump b1.json\n"
                            "wait 400\ndump c0.json\nwait 300\ndump c1.json\n"
                            "focus lost\nwait 300\nfocus gained\ndump d0.json\nwait 300\ndump d1.json\n"
                            "quit q1.json\n",
                        &out, Clock(START)),
              0)
        << out;
    const auto a0 = ReadJson("a0.json"), a1 = ReadJson("a1.json"), b0 = ReadJson("b0.json"), b1 = ReadJson("b1.json"),
               c0 = ReadJson("c0.json"), c1 = ReadJson("c1.json"), d0 = ReadJson("d0.json"), d1 = ReadJson("d1.json"),
               q1 = ReadJson("q1.json");
    ASSERT_EQ(a0["routes"].size(), 10u);
    const double base = a0["income"].get<double>();
    ExpectShownIncomeIsEarned(a0, a1, "before the boost");

    // The x5 boost shows in the top bar while it runs, and leaves it when it ends.
    EXPECT_NEAR(b0["income"].get<double>(), base * 5.0, base * 1e-6);
    ExpectShownIncomeIsEarned(b0, b1, "during the boost");
    EXPECT_NEAR(c0["income"].get<double>(), base, base * 1e-6);
    ExpectShownIncomeIsEarned(c0, c1, "after the boost");

    // Five minutes in the background: the world ran live, so nothing is
    // offered for them on the way back. (Arrivals at the richest airport come
    // in lumps: over a stretch much shorter than five minutes the cash swings
    // by several percent either side of the income shown, wherever the
    // airports stand.)
    EXPECT_LT(LastOffTime(d0), 5) << d0["log"].dump();
    for (const auto& w : d0["windows"]) EXPECT_NE(w, "OfflineWindow");
    const double background = d0["gold"].get<double>() - c1["gold"].get<double>();
    EXPECT_NEAR(background / (base * 300.0), 1.0, 0.05);
    ExpectShownIncomeIsEarned(d0, d1, "after the focus came back");
    EXPECT_EQ(q1["routes"].size(), 10u);

    // Closed for 200 seconds: the restart offers exactly those 200 seconds.
    const long long quitAt = std::stoll(Pref("OfflineDate"));
    EXPECT_NEAR(static_cast<double>(quitAt), static_cast<double>(START) + q1["time"]["game"].get<double>(), 2.0);
    ASSERT_EQ(RunScript("frames 2\nwait 20\ndump e0.json\nwait 300\ndump e1.json\n", &out, Clock(quitAt + 200)),
              0)
        << out;
    const auto e0 = ReadJson("e0.json"), e1 = ReadJson("e1.json");
    EXPECT_EQ(LastOffTime(e0), 200) << e0["log"].dump();
    EXPECT_EQ(e0["routes"].size(), 10u);
    EXPECT_NEAR(e0["income"].get<double>(), base, base * 1e-6);
    ExpectShownIncomeIsEarned(e0, e1, "after the restart");

    // A third session killed mid-play: the store keeps the routes and a stamp
    // of when play stopped, so the next start pays only the time it was closed.
    const auto script = dir / "long.txt";
    std::ofstream(script) << "frames 2\nwait 100000\n";
    const std::string killClock = std::to_string(quitAt + 10000);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--seed", "1", "--data-dir", data.c_str(), "--script",
              script.c_str(), "--clock", killClock.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed once it has played a minute or more (the stamp in the store says so).
    const long long killStart = quitAt + 10000;
    for (int i = 0; i < 600 && !(std::atoll(Pref("OfflineDate").c_str()) >= killStart + 60); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    const long long killedAt = std::stoll(Pref("OfflineDate"));
    ASSERT_GE(killedAt, killStart + 60) << "the game did not play a minute before the kill";
    ASSERT_EQ(RunScript("frames 2\ndump f0.json\n", &out, Clock(killedAt + 100)), 0) << out;
    const auto f0 = ReadJson("f0.json");
    EXPECT_EQ(f0["routes"].size(), 10u);
    // Up to a second of the stamp's step may be paid again, never more.
    EXPECT_GE(LastOffTime(f0), 100) << f0["log"].dump();
    EXPECT_LE(LastOffTime(f0), 101) << f0["log"].dump();
}

}  // namespace
