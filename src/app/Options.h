// The command line of `airroutes`.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::string script;        // --script FILE (headless scenario)
    std::optional<uint32_t> seed;
    std::optional<int64_t> clock;  // --clock UNIXTIME: where a script's simulated wall clock starts
    std::string dataDir;       // --data-dir DIR; empty = the platform's per-user folder
    std::string resourcesDir;  // --resources DIR; empty = next to the binary
    float dt = 1.0f / 60.0f;   // --dt SECONDS, the fixed frame time of headless runs
    int fps = 60;              // --fps N, frame pacing
    std::string ads = "sim";   // --ads sim|always|never
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line (headless runs then use it too)
    bool verbose = false;      // headless: echo the log to standard error
    bool frameStats = false;   // window: log the frame rate and render times every 5 s
    long frames = 0;           // window: stop after this many frames (0 = until closed)
    double seconds = 0.0;      // headless without a script: stop after this much game time (0 = until killed)
    bool help = false;
    std::vector<std::string> prefsArgs;  // `airroutes prefs ...`
    bool prefsTool = false;
    // `airroutes balance [--hours H] [--strategy NAME] [--seed N] [--out DIR]`
    bool balanceTool = false;
    double balanceHours = 5.0;
    std::string balanceStrategy = "steady";
    std::string balanceOut = "balance";
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();
