// `airroutes balance`: the bot plays the real game headless and reports the
// pacing; the first area's pace is kept where it stands.
#include "AppRun.h"

namespace {

// Plays `hours` of a strategy in `out`; the milestones it wrote.
nlohmann::json Play(const std::string& args, const std::filesystem::path& out, std::string* log = nullptr) {
    std::string text;
    const int rc = AppRun::Shell("timeout 120 " + AppRun::Bin() + " balance " + args + " --out " + out.string(), &text);
    if (log) *log = text;
    EXPECT_EQ(rc, 0) << text;
    std::ifstream in(out / "milestones.json");
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST_F(AppRun, BalanceBotBuysTheSecondAreaInItsBandOnTheFirstSeed) {
    // The first 45 minutes of the steady player, seed 1: the second area is
    // bought in its designed band of 30 to 45 minutes (about 34 today), so a
    // table or price change that breaks the pacing is seen at once.
    constexpr double kBandLow = 30.0 * 60.0, kBandHigh = 45.0 * 60.0;
    const nlohmann::json m = Play("--hours 0.75 --strategy steady --seed 1", dir / "steady");
    ASSERT_TRUE(m.is_object());
    ASSERT_TRUE(m["areas"]["2"].is_number()) << m.dump(2);
    const double area2 = m["areas"]["2"].get<double>();
    EXPECT_GE(area2, kBandLow) << m.dump(2);
    EXPECT_LE(area2, kBandHigh) << m.dump(2);
    // The level gate (12) opens long before; the cash decides: level 20 comes
    // no later than the purchase.
    ASSERT_TRUE(m["levels"]["20"].is_number());
    EXPECT_LE(m["levels"]["20"].get<double>(), area2);
    // Its routes are drawn where they cross nothing: no plane is ever lost.
    EXPECT_GT(m["routes"].get<int>(), 4);
    EXPECT_EQ(m["redTracks"].get<int>(), 0);
    EXPECT_TRUE(std::filesystem::file_size(dir / "steady" / "timeline.csv") > 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "steady" / "milestones.md"));
}

TEST_F(AppRun, SteadyPlayerResetsATopAirportRatherThanWaitWithNothingToBuy) {
    // Area 1's airports reach level 25 while the cash for area 2 gathers: with
    // nothing else affordable the steady player takes a prestige reset, and the
    // reset counts as something to buy, so the waits stay short.
    const nlohmann::json m = Play("--hours 0.75 --strategy steady --seed 1", dir / "steady");
    ASSERT_TRUE(m.is_object());
    EXPECT_GT(m["prestiges"].get<int>(), 0) << m.dump(2);
    EXPECT_LT(m["longestWait"].get<double>(), 180.0) << m.dump(2);
    // Nor is anything priced out of reach for long: never three minutes
    // without a purchase (the longest stretch is listed first).
    ASSERT_FALSE(m["buyGaps"].empty()) << m.dump(2);
    EXPECT_LT(m["buyGaps"][0][1].get<double>(), 180.0) << m.dump(2);
}

TEST_F(AppRun, ActivePlayerBuysTheSecondAreaAtMostAThirdSoonerThanTheSteadyPlayer) {
    // Every advert taken (level-ups, flying bonuses, the wheel) brings area 2
    // at most 35 % sooner on the first seed: the advert's cash gifts are held
    // to a share of the next purchase, so they cannot buy the first area's
    // airports and area 2 outright.
    const nlohmann::json steady = Play("--hours 0.75 --strategy steady --seed 1", dir / "steady");
    const nlohmann::json active = Play("--hours 0.75 --strategy active --seed 1", dir / "active");
    ASSERT_TRUE(steady.is_object() && active.is_object());
    ASSERT_TRUE(steady["areas"]["2"].is_number()) << steady.dump(2);
    ASSERT_TRUE(active["areas"]["2"].is_number()) << active.dump(2);
    const double s = steady["areas"]["2"].get<double>(), a = active["areas"]["2"].get<double>();
    EXPECT_GE(a, 0.65 * s) << "active " << a << " s, steady " << s << " s";
    EXPECT_LE(a, s);
    // Where the cash came from: the active player collects level-ups
    // through their advert where one is offered (an advert paying no more
    // than collecting is not), and spins the wheel; the steady player
    // collects the single reward and watches no such advert.
    const nlohmann::json& took = active["cashBeforeArea2"];
    EXPECT_GT(took.value("LevelUp", 0.0), 0.0) << took.dump(2);
    EXPECT_GT(took.value("wheel", 0.0), 0.0) << took.dump(2);
    const nlohmann::json& kept = steady["cashBeforeArea2"];
    EXPECT_GT(kept.value("level-up", 0.0), 0.0) << kept.dump(2);
    for (const char* advert : {"LevelUp", "wheel", "FlyReword_Coin"}) EXPECT_FALSE(kept.contains(advert)) << advert;
    EXPECT_GT(kept.value("arrivals", 0.0), kept.value("level-up", 0.0));
}

TEST_F(AppRun, BalanceBotRepeatsItselfOnTheSameSeed) {
    const nlohmann::json a = Play("--hours 0.2 --strategy active --seed 3", dir / "a");
    const nlohmann::json b = Play("--hours 0.2 --strategy active --seed 3", dir / "b");
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a["levels"], b["levels"]);
    EXPECT_EQ(a["advertsWatched"], b["advertsWatched"]);
    EXPECT_GT(a["advertsWatched"].get<int>(), 0);
    std::ifstream ca(dir / "a" / "timeline.csv"), cb(dir / "b" / "timeline.csv");
    std::stringstream ta, tb;
    ta << ca.rdbuf();
    tb << cb.rdbuf();
    EXPECT_EQ(ta.str(), tb.str());
}

TEST_F(AppRun, BalanceBotWithoutAPlotterStillWritesItsTables) {
    // A PATH without gnuplot: the csv and the milestones come, and the note says why there is no curve.
    std::string log;
    const std::string cmd = "env PATH=/nonexistent " + Bin() + " balance --hours 0.05 --out " + (dir / "np").string();
    ASSERT_EQ(Shell(cmd, &log), 0) << log;
    EXPECT_TRUE(std::filesystem::exists(dir / "np" / "timeline.csv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "np" / "milestones.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "np" / "curve.png"));
    EXPECT_NE(log.find("gnuplot is not installed"), std::string::npos) << log;
}

TEST_F(AppRun, BadBalanceOptionsAreRefusedInOneLineWithStatus2) {
    const std::pair<const char*, const char*> cases[] = {
        {"--hours 0", "--hours"},
        {"--hours nan", "--hours"},
        {"--hours", "needs a value"},
        {"--strategy lazy", "'lazy'"},
        {"--seed -1", "--seed"},
        {"--headless", "'--headless'"},
        {"--data-dir /tmp", "--data-dir"},
        {"--out", "needs a value"},
    };
    for (const auto& [args, names] : cases) {
        std::string out;
        const int rc = Shell("timeout 20 " + Bin() + " balance " + args, &out);
        EXPECT_EQ(rc, 2) << args << "\n" << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << args << "\n" << out;
        EXPECT_NE(out.find(names), std::string::npos) << args << "\n" << out;
    }
}
