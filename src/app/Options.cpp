/*
 * Turns the command line into one Options value in a single pass from left to right, stopping at
 * the first bad argument with nullopt and a message in the caller's string. A first word of
 * "prefs" or "balance" picks a tool, and that choice decides which branches see the words after
 * it. Values are taken by a small lambda that shares the loop's index, and numbers must parse to
 * their last character. Rules that join two options are checked after the loop, so the order in
 * which the user types them makes no difference.
 */
#include "app/Options.h"

#include "app/BalanceBot.h"

#include <algorithm>
#include "platform/compat/FromChars.h"
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {
// The whole string has to be the number: "12x" parses as 12 but stops at the x, so it fails. Empty
// text, leading blanks, a leading plus and values too large for T fail as well. Text such as "nan"
// or "inf" is a valid floating-point number here, so callers with a range must refuse it
// themselves.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

// The defaults, ranges and choices in this text are written by hand. A change to an initial value
// in Options or to a check in ParseOptions has to be repeated here.
std::string UsageText() {
    return "usage: airroutes [options]\n"
           "       airroutes prefs list|get KEY|set KEY int|float|string VALUE|delete KEY [--data-dir DIR]\n"
           "       airroutes balance [--hours H] [--strategy steady|active|idle|greedy-upgrade] [--seed N] [--out DIR]\n"
           "                 (a bot plays H hours headless from a new game and writes DIR/timeline.csv,\n"
           "                 DIR/milestones.md and DIR/curve.png; defaults 5, steady, 1, balance)\n"
           "\n"
           "options:\n"
           "  --headless          run without a window, at a fixed frame time\n"
           "  --script FILE       (headless) run a scenario script, exit 0 when every expect holds\n"
           "  --seed N            make the shared random generator repeatable\n"
           "  --clock UNIXTIME    (script) start the simulated wall clock there instead of now\n"
           "  --data-dir DIR      where the save store, log and analytics live\n"
           "  --resources DIR     where the game's resources are (default: next to the binary)\n"
           "  --dt SECONDS        frame time of headless runs (default 1/60)\n"
           "  --fps N             frames per second in the window (default 60)\n"
           "  --ads MODE          simulated ads: sim, always or never (default sim)\n"
           "  --size WxH          window size in pixels (default 540x960); headless, the screen's size\n"
           "                      (default the 720x1280 layout)\n"
           "  --frames N          (window) close after N frames\n"
           "  --seconds S         (headless, no script) stop after S seconds of game time\n"
           "  --verbose           (headless) also print the log to standard error\n"
           "  --frame-stats       (window) log the frame rate and render times every 5 seconds\n"
           "  --help              this text\n";
}

// When an option is given twice the later value replaces the earlier one. On failure the
// half-filled Options is dropped and the caller gets the message alone.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Skips the program's own name, so argc must be at least 1; with 0 the range would end before
    // it begins.
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // The tool name counts only as the first word. Starting the index at 1 keeps it out of the
    // loop, which would otherwise treat it as an argument.
    if (!args.empty() && args[0] == "prefs") {
        o.prefsTool = true;
        i = 1;
    }
    if (!args.empty() && args[0] == "balance") {
        o.balanceTool = true;
        // Set before the loop so that a --seed on the line still replaces it. In a plain run the
        // seed stays unset unless given.
        o.seed = 1;
        i = 1;
    }
    // Called with i on the flag. It moves i to the value, and the loop's own ++i then passes it.
    // The next word is taken even if it starts with a dash, so `--clock -5` reaches the range
    // check. When no word is left it writes the error itself.
    auto need = [&](const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the tool branches, so prefs can take it anywhere among its words: `prefs
        // get K --data-dir D` leaves get and K for the tool.
        if (a == "--data-dir") {
            auto v = need(a);
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (o.prefsTool) {
            // Other words go through untouched and in order, even those with a dash, so `set K int
            // -5` keeps its negative value.
            o.prefsArgs.push_back(a);
        } else if (o.balanceTool && a == "--hours") {
            auto v = need(a);
            double h = 0;
            // The missing value is tested first because the later tests read *v. The isfinite test
            // refuses "nan" and "inf", which parse as numbers.
            if (!v || !ParseNumber(*v, h) || !std::isfinite(h) || !(h > 0) || h > 1000) {
                // Without a value, the lambda has already written its message, and this one must
                // not replace it.
                if (v) error = "--hours needs a number of hours above 0 (at most 1000), got '" + *v + "'";
                return std::nullopt;
            }
            o.balanceHours = h;
        } else if (o.balanceTool && a == "--strategy") {
            auto v = need(a);
            if (!v) return std::nullopt;
            const auto& names = BalanceStrategies();
            // BalanceStrategies() decides what is accepted, while the message and the usage text
            // spell the names out, so a new strategy has to be added to both by hand.
            if (std::find(names.begin(), names.end(), *v) == names.end()) {
                error = "--strategy must be steady, active, idle or greedy-upgrade, got '" + *v + "'";
                return std::nullopt;
            }
            o.balanceStrategy = *v;
        } else if (o.balanceTool && a == "--out") {
            auto v = need(a);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--out needs a folder";
                return std::nullopt;
            }
            o.balanceOut = *v;
        } else if (o.balanceTool && a != "--seed" && a != "--resources" && a != "--help" && a != "-h") {
            // The gate for balance: --seed, --resources and help pass on to the shared branches
            // below, and other words end here. A new balance option must be handled above this
            // branch or be named in its condition.
            error = "airroutes balance takes --hours, --strategy, --seed, --out and --resources, not '" + a + "'";
            return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            auto v = need(a);
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--seed") {
            auto v = need(a);
            uint32_t s = 0;
            // Read as unsigned 32-bit, so 0 to 4294967295 is accepted and "-1" fails to parse.
            if (!v || !ParseNumber(*v, s)) {
                if (v) error = "--seed needs a whole number, got '" + *v + "'";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--clock") {
            // A restart in a test carries on the clock of the run before it.
            auto v = need(a);
            int64_t t = 0;
            if (!v || !ParseNumber(*v, t) || t < 0) {
                if (v) error = "--clock needs whole Unix seconds, got '" + *v + "'";
                return std::nullopt;
            }
            o.clock = t;
        } else if (a == "--resources") {
            auto v = need(a);
            if (!v) return std::nullopt;
            // A folder without the tables would start a blank world without a word.
            std::error_code ec;
            // With an error_code, a path that cannot be examined gives false instead of an
            // exception, and so ends in the same message.
            if (!std::filesystem::is_directory(*v, ec)) {
                error = "--resources: there is no folder '" + *v + "'";
                return std::nullopt;
            }
            if (!std::filesystem::is_directory(std::filesystem::path(*v) / "refdata", ec)) {
                error = "--resources: '" + *v + "' holds no game resources (no refdata folder)";
                return std::nullopt;
            }
            o.resourcesDir = *v;
        } else if (a == "--dt") {
            auto v = need(a);
            float d = 0;
            // Written as !(d > 0) so that NaN fails too; infinity fails the upper bound. Exactly 1
            // is accepted.
            if (!v || !ParseNumber(*v, d) || !(d > 0.0f) || d > 1.0f) {
                if (v) error = "--dt needs seconds between 0 and 1, got '" + *v + "'";
                return std::nullopt;
            }
            o.dt = d;
        } else if (a == "--fps") {
            auto v = need(a);
            int f = 0;
            if (!v || !ParseNumber(*v, f) || f < 1 || f > 1000) {
                if (v) error = "--fps needs a number from 1 to 1000, got '" + *v + "'";
                return std::nullopt;
            }
            o.fps = f;
        } else if (a == "--ads") {
            auto v = need(a);
            if (!v) return std::nullopt;
            if (*v != "sim" && *v != "always" && *v != "never") {
                error = "--ads must be sim, always or never, got '" + *v + "'";
                return std::nullopt;
            }
            o.ads = *v;
        } else if (a == "--size") {
            auto v = need(a);
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            int w = 0, h = 0;
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves
            // "960x2", which is no number. Sides below 100 pixels are refused with the same
            // message.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) ||
                w < 100 || h < 100) {
                error = "--size needs WIDTHxHEIGHT, got '" + *v + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (a == "--seconds") {
            auto v = need(a);
            double s = 0;
            if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s < 0) {
                if (v) error = "--seconds needs a finite number of seconds, 0 or more, got '" + *v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            auto v = need(a);
            long f = 0;
            // 0 is refused because it stands for no limit in Options; leaving the option out gives
            // that.
            if (!v || !ParseNumber(*v, f) || f < 1) {
                if (v) error = "--frames needs a positive whole number, got '" + *v + "'";
                return std::nullopt;
            }
            o.frames = f;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still fails the
            // whole parse.
            o.help = true;
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop because --data-dir is accepted there in every mode.
    if (o.balanceTool && !o.dataDir.empty()) {
        error = "airroutes balance keeps its game in --out DIR/save, not in --data-dir";
        return std::nullopt;
    }
    // Waits for the end of the line so that --headless may come before or after --script.
    if (!o.script.empty() && !o.headless) {
        error = "--script runs headless: add --headless";
        return std::nullopt;
    }
    return o;
}
