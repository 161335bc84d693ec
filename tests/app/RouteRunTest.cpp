// A route drawn with the pointer in the running game: it flies both ways,
// pays each destination, and the income shown is what the routes really earn
// over a long run, one route or all ten of the first area.
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "AppRun.h"

namespace {

struct RouteRunTest : AppRun {
    // Airport 2 of area 1 bought and the tutorial past its route step, so the
    // game opens in the route view.
    void PrepareStore(std::initializer_list<const char*> more = {}) {
        std::vector<const char*> kvs{"Airport_1_2_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"};
        kvs.insert(kvs.end(), more.begin(), more.end());
        for (const char* kv : kvs) {
            std::string out;
            ASSERT_EQ(Shell(Bin() + " prefs set " + kv + " --data-dir " + data.string(), &out), 0) << out;
        }
    }
    // Seconds of one way along `points` towards `airport`, found by walking
    // the path in small steps at 2.5 units a second until the plane is 6
    // units from the airport (or at the path's end), plus the 1 s landing.
    static double WayTime(const std::vector<Point>& points, const Point& airport) {
        double flown = 0.0;
        for (size_t i = 1; i < points.size(); ++i) {
            const double length = Distance(points[i - 1], points[i]);
            const int steps = std::max(1, static_cast<int>(length / 1e-3));
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                Point p;
                for (int k = 0; k < 3; ++k) p[k] = points[i - 1][k] + (points[i][k] - points[i - 1][k]) * t;
                if (Distance(p, airport) <= 6.0) return (flown + length * t) / 2.5 + 1.0;
            }
            flown += length;
        }
        return flown / 2.5 + 1.0;
    }
    // Runs `script`, lets ten seconds pass (the first planes leave half a
    // second after the start), then sets the cash gained over `seconds`
    // against the income shown over them.
    double GainedOverIncome(const std::string& script, double seconds) {
        std::string out;
        const int rc = RunScript(script + "wait 10\ndump a.json\n" + fmt::format("wait {}\n", seconds) +
                                     "dump b.json\n",
                                 &out);
        EXPECT_EQ(rc, 0) << out;
        const auto a = ReadJson("a.json"), b = ReadJson("b.json");
        if (a.is_discarded() || b.is_discarded()) return 0.0;
        EXPECT_GT(a["income"].get<double>(), 0.0);
        EXPECT_EQ(a["income"], b["income"]);
        return (b["gold"].get<double>() - a["gold"].get<double>()) / (a["income"].get<double>() * seconds);
    }
};

TEST_F(RouteRunTest, AnEmptyStoreStartsWithTheFirstAirportOwnedAndTheSecondForSale) {
    std::string out;
    ASSERT_EQ(RunScript("frames 1\ndump start.json\n", &out), 0) << out;
    const auto d = ReadJson("start.json");
    EXPECT_EQ(d["gold"], 1500.0);
    EXPECT_EQ(d["grade"], 1);
    ASSERT_GE(d["areas"].size(), 2u);
    EXPECT_EQ(d["areas"][0]["state"], "Unlock");
    EXPECT_EQ(d["areas"][1]["state"], "WaitToUnlock");
    const auto& ports = d["areas"][0]["airports"];
    EXPECT_EQ(ports[0]["state"], "Unlock");
    EXPECT_EQ(ports[0]["isNew"], false);
    EXPECT_EQ(ports[1]["state"], "WaitToUnlock");
    EXPECT_EQ(d["messages"]["MissionValueAdd"], 1);
    EXPECT_TRUE(d["routes"].empty());
    // The first airport's unlock went to analytics once.
    std::ifstream events(data / "analytics.jsonl");
    int unlocks = 0;
    for (std::string line; std::getline(events, line);) {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        unlocks += !e.is_discarded() && e["event"].get<std::string>().rfind("AirportUnlock", 0) == 0;
    }
    EXPECT_EQ(unlocks, 1);
}

TEST_F(RouteRunTest, ADrawnRouteFliesBothWaysAndEarnsBothGainsPerRoundTrip) {
    PrepareStore();
    std::string out;
    ASSERT_EQ(RunScript("frames 2\n"
                        "drag-airports 1 2\n"
                        "dump drawn.json\n"
                        "wait 0.45\n"
                        "dump before.json\n"
                        "wait 0.1\n"
                        "dump off.json\n"
                        "wait 7\n"
                        "dump there.json\n"
                        "wait 4.5\n"
                        "dump back.json\n",
                        &out),
              0)
        << out;
    const auto drawn = ReadJson("drawn.json"), before = ReadJson("before.json"), off = ReadJson("off.json"),
               there = ReadJson("there.json"), back = ReadJson("back.json");
    ASSERT_EQ(drawn["routes"].size(), 1u);
    const auto& route = drawn["routes"][0];
    EXPECT_EQ(route["start"], 1);
    EXPECT_EQ(route["finish"], 2);
    EXPECT_EQ(route["track"], "Track_blue");
    EXPECT_EQ(drawn["messages"]["AddLine"], 1);
    EXPECT_EQ(drawn["messages"].value("CtrlDown", 0), 0) << "the drawing must not pan the camera";

    // Half a second after the drawing, the first plane leaves airport 1.
    EXPECT_TRUE(before["planes"].empty());
    ASSERT_EQ(off["planes"].size(), 1u);
    EXPECT_EQ(off["planes"][0]["isS2F"], true);
    const auto& firstPoint = route["points"][0];
    EXPECT_NEAR(off["planes"][0]["position"][0].get<double>(), firstPoint[0].get<double>(), 0.5);
    EXPECT_NEAR(off["planes"][0]["position"][2].get<double>(), firstPoint[2].get<double>(), 0.5);

    // It lands and pays airport 2; the next one flies back and pays airport 1.
    const double start = drawn["gold"].get<double>();
    const double gain2 = there["gold"].get<double>() - start;
    const double gain1 = back["gold"].get<double>() - there["gold"].get<double>();
    EXPECT_GT(gain2, 0.0);
    EXPECT_GT(gain1, 0.0);
    ASSERT_EQ(there["planes"].size(), 1u);
    EXPECT_EQ(there["planes"][0]["isS2F"], false);

    // The income is both gains per round trip: each way flown up to the
    // landing distance of its airport, then the landing.
    std::vector<Point> path;
    for (const auto& p : route["points"]) path.push_back(At(p));
    const auto& airports = drawn["areas"][0]["airports"];
    const double there1 = WayTime(path, At(airports[1]["position"]));
    std::reverse(path.begin(), path.end());
    const double roundTrip = there1 + WayTime(path, At(airports[0]["position"]));
    const double expected = (gain1 + gain2) / roundTrip;
    EXPECT_NEAR(drawn["income"].get<double>(), expected, expected * 1e-3);
    EXPECT_NEAR(route["income"].get<double>(), expected, expected * 1e-3);
}

// Airport 1 cleared (its routes 1-2 and 3-1 turn grey and go), 1-2 drawn
// again, then a quit and a restart: only 1-2 comes back.
TEST_F(RouteRunTest, ClearedRoutesStayClearedAfterARestart) {
    PrepareStore({"Airport_1_3_UNLOCK_STATE string Unlock"});
    std::string out;
    ASSERT_EQ(RunScript("frames 2\n"
                        "drag-airports 1 2\n"
                        "drag-airports 3 1\n"
                        "wait 1\n"
                        // A tap on airport 1 shows its CLEAR card just above it; the tap on that clears.
                        "press 494 455\n"
                        "release 494 455\n"
                        "wait 0.5\n"
                        "press 494 508\n"
                        "release 494 508\n"
                        "dump cleared.json\n"
                        "wait 20\n"
                        "drag-airports 1 2\n"
                        "wait 1\n"
                        "quit\n",
                        &out),
              0)
        << out;
    const auto cleared = ReadJson("cleared.json");
    ASSERT_EQ(cleared["routes"].size(), 2u);
    for (const auto& route : cleared["routes"]) EXPECT_EQ(route["stopped"], true) << route;

    ASSERT_EQ(RunScript("wait 2\ndump restarted.json\n", &out), 0) << out;
    const auto restarted = ReadJson("restarted.json");
    ASSERT_EQ(restarted["routes"].size(), 1u) << restarted["routes"];
    EXPECT_EQ(restarted["routes"][0]["start"], 1);
    EXPECT_EQ(restarted["routes"][0]["finish"], 2);
    ASSERT_EQ(restarted["planes"].size(), 1u);
    EXPECT_EQ(restarted["planes"][0]["start"], 1);
}

// The game killed right after a route was drawn (no focus loss, no quit):
// the restart flies the route.
TEST_F(RouteRunTest, ARouteDrawnJustBeforeAKillFliesAfterTheRestart) {
    PrepareStore();
    const auto script = dir / "draw.txt";
    // The long wait keeps the game playing until it is killed.
    std::ofstream(script) << "frames 2\ndrag-airports 1 2\ndump drawn.json\nwait 86400\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--seed", "1", "--data-dir", data.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The dump is written after the frame of the release has been committed.
    for (int i = 0; i < 600 && !std::filesystem::exists(dir / "drawn.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st)) << "the game ended before it was killed";
    ASSERT_TRUE(std::filesystem::exists(dir / "drawn.json"));

    std::string out;
    ASSERT_EQ(RunScript("wait 1\ndump back.json\n", &out), 0) << out;
    const auto back = ReadJson("back.json");
    ASSERT_EQ(back["routes"].size(), 1u);
    EXPECT_EQ(back["routes"][0]["start"], 1);
    EXPECT_EQ(back["routes"][0]["finish"], 2);
    EXPECT_GT(back["income"].get<double>(), 0.0);
    ASSERT_EQ(back["planes"].size(), 1u);
    EXPECT_EQ(back["messages"].value("SaveGame", 0), 0);
}

// Ten minutes of one drawn route: the cash it brings is the income shown.
TEST_F(RouteRunTest, TheIncomeShownIsWhatADrawnRoutePaysOverTenMinutes) {
    PrepareStore();
    EXPECT_NEAR(GainedOverIncome("frames 2\ndrag-airports 1 2\n", 600.0), 1.0, 0.03);
}

// All ten routes of the first area flying at once for ten minutes, laid out
// so that no flight is lost.
TEST_F(RouteRunTest, TheIncomeShownIsWhatAllTenRoutesOfTheFirstAreaPayOverTenMinutes) {
    PrepareStore({"Airport_1_3_UNLOCK_STATE string Unlock", "Airport_1_4_UNLOCK_STATE string Unlock",
                  "Airport_1_5_UNLOCK_STATE string Unlock"});
    std::string out;
    ASSERT_EQ(RunScript("frames 1\ndump start.json\n", &out), 0) << out;
    const auto start = ReadJson("start.json");
    const std::string text = TenRoutesOfTheFirstArea(start);
    ASSERT_EQ(Shell(Bin() + " prefs set Area_1_LINE_LIST string '" + text + "' --data-dir " + data.string(), &out), 0)
        << out;
    EXPECT_NEAR(GainedOverIncome("frames 1\n", 600.0), 1.0, 0.03);
    EXPECT_EQ(ReadJson("b.json")["routes"].size(), 10u);
}

}  // namespace
