// `airroutes balance`: a player that plays the real game headless, in this
// process, at the game's frame time (the same managers, the same acts the
// buttons call, real planes flying, landing and crashing), to measure the
// pacing. It writes DIR/timeline.csv, DIR/milestones.md and, when gnuplot is
// installed, DIR/curve.png.
//
// Strategies:
//   steady          buys the next airport when affordable, otherwise the
//                   upgrade with the best payback; draws every route that
//                   crosses no other route and passes over no other airport;
//                   takes level-ups, missions and CEOs; no adverts
//   active          steady, and also every flying bonus and every advert
//                   offer (the level-up's, prestige, the wheel now and then)
//   idle            steady for 5 minutes, then closed for an hour; on return
//                   the offline earnings are collected (with their advert)
//   greedy-upgrade  always the cheapest buy
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct BalanceOptions {
    double hours = 5.0;  // wall-clock hours of play (closed time counts for idle)
    std::string strategy = "steady";
    uint32_t seed = 1;
    std::string outDir = "balance";
    std::string resourcesDir;   // empty: next to the binary
    bool writeCurve = true;     // run gnuplot for curve.png when it is installed
    bool quiet = false;         // no progress lines
};

// The strategy names, in the order the usage text lists them.
const std::vector<std::string>& BalanceStrategies();

// What one run measured. Times are wall-clock seconds from the start (the
// same as game time except while the idle player is away); nullopt: not
// reached in the run.
struct BalanceResult {
    struct Milestone {
        std::string name;
        std::optional<double> at;
    };
    std::vector<Milestone> levels;        // level 5, 10, 20, 45, 80, 120
    std::vector<Milestone> areas;         // area 2 .. last area bought
    std::optional<double> allAirportsTop; // every airport bought and at the top level
    struct Wait {
        double start = 0.0;
        double length = 0.0;
    };
    std::vector<Wait> waits;              // stretches with nothing at all to buy, longest first
    double waitTotal = 0.0;
    // Stretches between two purchases (airport, upgrade, area or reset),
    // longest first: what is for sale may be priced out of reach for a while.
    std::vector<Wait> buyGaps;
    // Cash that came in, by where it came from ("arrivals" at their unboosted
    // gain, "boosts" for what running boosts and double money added on top,
    // then each reward by its advert's name or its act: "LevelUp",
    // "FlyReword_Coin", "Offline", "wheel", ...), up to the second area's
    // purchase and over the whole run.
    std::map<std::string, double> cashBeforeArea2;
    std::map<std::string, double> cashInAll;
    int advertsWatched = 0;               // rewarded adverts seen to the end
    int interstitials = 0;
    int routes = 0;
    int redTracks = 0;                    // a track turning red: a crash (both routes of it turn red)
    int prestiges = 0;                    // prestige stages the airports hold at the end
    double playedSeconds = 0.0;           // wall-clock seconds covered
    double gameSeconds = 0.0;             // of which the world ran
    std::string curveNote;                // how curve.png came out

    std::optional<double> AreaTime(int area) const;
};

// Plays one run from a fresh save in OUT/save. False with `error` when it
// cannot start or write its files.
bool RunBalance(const BalanceOptions& options, BalanceResult& result, std::string& error, std::ostream& log);
