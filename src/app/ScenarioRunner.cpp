/*
 * Plays a scenario script against the game host, line by line, and turns the outcome into an exit
 * status. RunFile loads the text, RunText cleans and splits each line, and RunLine carries out its
 * command: posting input, running frames, setting the clock, writing a dump or checking a value.
 * Frame is the one step that moves the game, the simulated clock and the input on together.
 * RunText leaves the current line in rawLine_ for expect, RunLine answers through unreadable_
 * whether a failure lies in the script, and quit sets ended_ to stop the loop.
 */
#include "app/ScenarioRunner.h"

#include "platform/compat/FromChars.h"
#include <cstring>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/ScenarioActs.h"
#include "app/ScenarioTaps.h"
#include "core/ScenarioHooks.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/AdNetwork.h"
#include "platform/time/WallClock.h"

using engine::Input;
using engine::Vector2;
using nlohmann::ordered_json;

namespace {

// Quotes mean nothing here: "a b" in quotes becomes two words. That is why expect takes its value
// from the raw line.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// '#' starts a comment at the start of a line or after a blank, outside double quotes.
void StripComment(std::string& line) {
    // Flips at each double quote, so an unclosed one protects every later '#'. `frames 5 # note`
    // is cut after the blank, while `a#2` stays whole because no blank comes before the '#'.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            line.erase(i);
            return;
        }
    }
}

// The text after the first `n` words of the line, blanks inside kept.
std::string RestAfterWords(const std::string& line, int n) {
    // For `expect a.b == x  y` and n = 3 this gives `x  y` with both blanks, which splitting into
    // words would lose.
    size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // With fewer than n words, i equals the line's length and the result is empty.
    std::string rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
}

// A leading plus is refused, so clock takes its sign off first. "nan" and "inf" are accepted, and
// num adds the finite test.
bool ToDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An operator added here needs its own branch in Expect as well.
bool IsComparison(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "contains";
}

bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Follows "a.b.0.c" into the dump; nullptr when a step is missing.
const ordered_json* Walk(const ordered_json& root, const std::string& path) {
    // The result points into root, so it holds only as long as the dump lives.
    const ordered_json* cur = &root;
    size_t start = 0;
    // The last step ends at the text's length, which puts start one past it and ends the loop. For
    // "a.0" the steps are "a", then "0", and start finishes at 4. An empty path or a trailing dot
    // gives an empty step, looked up like any other name.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        const std::string step = path.substr(start, dot - start);
        if (cur->is_object()) {
            auto it = cur->find(step);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            int idx = 0;
            if (!ToInt(step, idx) || idx < 0 || static_cast<size_t>(idx) >= cur->size()) return nullptr;
            cur = &(*cur)[static_cast<size_t>(idx)];
        } else {
            // A plain value has nothing below it, so a path that goes on past one is missing.
            return nullptr;
        }
        start = dot + 1;
    }
    return cur;
}

}  // namespace

// dt must be above 0, since wait divides by it to get its frame count.
ScenarioRunner::ScenarioRunner(GameHost& host, float dt, std::ostream& err) : host_(host), dt_(dt), err_(err) {}

// Commands post their input and then call this, so the host's frame has to come before
// Input::BeginFrame, which starts the next round of input. The wall clock moves by the same step
// as the game, keeping the two in pace.
void ScenarioRunner::Frame() {
    host_.Frame(dt_);
    engine::WallClock::Advance(dt_);
    Input::BeginFrame();
}

// Ends early without an error when the game quits or a signal arrives; RunText reports the signal.
void ScenarioRunner::Frames(int n) {
    for (int i = 0; i < n && !host_.HasQuit() && !StopSignal(); ++i) Frame();
}

// The path also serves as the name in front of line numbers in messages. A script that cannot be
// opened gives 2, like an unreadable line.
int ScenarioRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        err_ << "cannot read script " << path << "\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), path);
}

// Returns 0 when the lines held, 1 when a command or check failed, 2 when a line could not be
// read, and 128 plus the number after a signal.
int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (!ended_ && std::getline(in, line)) {
        ++lineNo;
        // Scripts with Windows line ends leave a carriage return. Splitting would skip it, but
        // RestAfterWords trims only blanks and tabs, so it would end up in expect's value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        StripComment(line);
        const auto words = SplitWords(line);
        if (words.empty()) continue;
        // Stored after the comment is cut, so a note at the end of an expect line is not compared.
        rawLine_ = line;
        unreadable_ = false;
        std::string why;
        // Looked at before each line, so no new command starts after a signal. The break leads to
        // the report below.
        if (StopSignal()) break;
        if (!RunLine(words, why)) {
            if (unreadable_) {
                // A line the runner cannot read: one line, and the status of a bad argument.
                err_ << sourceName << ":" << lineNo << ": " << why << " (in '" << line << "')\n";
                return 2;
            }
            err_ << sourceName << ":" << lineNo << ": " << line << "\n  " << why << "\n";
            return 1;
        }
    }
    // Also catches a signal that came during the last line. Interrupt is signal 2, for example,
    // and gives status 130, as shells do.
    if (const int sig = StopSignal()) {
        err_ << sourceName << ":" << lineNo << ": stopped by signal " << sig << " (" << strsignal(sig) << ")\n";
        return 128 + sig;
    }
    return 0;
}

// w must hold at least the command. Commands check their words before they touch the game, so an
// unreadable line changes nothing.
bool ScenarioRunner::RunLine(const std::vector<std::string>& w, std::string& why) {
    const std::string& cmd = w[0];
    // The line itself is wrong (not what the game did): the run ends with status 2.
    auto unreadable = [&](std::string text) {
        why = std::move(text);
        unreadable_ = true;
        return false;
    };
    // Counts the words after the command: `wait 5` has one. It has to be called before num and
    // whole, which index w without a bounds test.
    auto argc = [&](size_t lo, size_t hi) {
        if (w.size() - 1 < lo || w.size() - 1 > hi)
            return unreadable(
                fmt::format("{} takes {} argument(s)", cmd, lo == hi ? std::to_string(lo) : fmt::format("{} to {}", lo, hi)));
        return true;
    };
    // Finite numbers only: "nan" and "inf" read as numbers but mean nothing here.
    auto num = [&](size_t i, double& out) {
        if (!ToDouble(w[i], out) || !std::isfinite(out)) return unreadable(fmt::format("'{}' is not a number", w[i]));
        return true;
    };
    auto whole = [&](size_t i, int& out) {
        if (!ToInt(w[i], out)) return unreadable(fmt::format("'{}' is not a whole number", w[i]));
        return true;
    };

    if (cmd == "wait") {
        double s = 0;
        if (!argc(1, 1) || !num(1, s)) return false;
        if (s < 0) return unreadable(fmt::format("wait takes seconds of 0 or more, got {}", w[1]));
        // The nearest whole number of frames of the fixed frame time: 1/60 is not exact in a
        // float, so an hour at 1/60 s comes to 215,999.99 frames, which is 216,000.
        const double frames = std::round(s / dt_);
        // Compared as a double because converting one too large for an int is undefined. At 1/60
        // s, `wait 0.5` gives 30 frames and `wait 0.005` gives 0.3, which rounds to none.
        if (frames > static_cast<double>(kMaxFrames))
            return unreadable(fmt::format("wait {} is more than the {} frames a line may run", w[1], kMaxFrames));
        Frames(static_cast<int>(frames));
        return true;
    }
    if (cmd == "frames") {
        int n = 0;
        if (!argc(1, 1) || !whole(1, n)) return false;
        if (n < 0) return unreadable(fmt::format("frames takes a count of 0 or more, got {}", n));
        if (n > kMaxFrames) return unreadable(fmt::format("frames {} is more than the {} a line may run", n, kMaxFrames));
        Frames(n);
        return true;
    }
    if (cmd == "press" || cmd == "move" || cmd == "release") {
        double x = 0, y = 0;
        if (!argc(2, 2) || !num(1, x) || !num(2, y)) return false;
        const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
        // Each of the three runs one frame, so a long hold is written as press, wait and release
        // on separate lines.
        if (cmd == "press") Input::MouseDown(0, p);
        else if (cmd == "move") Input::MouseMove(p);
        else Input::MouseUp(0, p);
        Frame();
        return true;
    }
    if (cmd == "drag") {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int steps = 10;
        if (!argc(4, 5) || !num(1, x1) || !num(2, y1) || !num(3, x2) || !num(4, y2)) return false;
        // Six words means the optional step count was given.
        if (w.size() == 6 && (!whole(5, steps) || steps < 1)) {
            // whole has filled why if the word was no number. An empty why means it was read but
            // is below 1.
            if (why.empty()) return unreadable("drag needs at least one step");
            return false;
        }
        const Vector2 a{static_cast<float>(x1), static_cast<float>(y1)}, b{static_cast<float>(x2), static_cast<float>(y2)};
        Input::MouseDown(0, a);
        Frame();
        // Starts at 1 because the press already stands on the first point, and ends exactly on the
        // second. With 10 steps from x 0 to 100 the moves are 10, 20 and so on to 100, and the
        // drag takes 12 frames in all.
        for (int i = 1; i <= steps; ++i) {
            Input::MouseMove(Vector2::LerpUnclamped(a, b, static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Input::MouseUp(0, b);
        Frame();
        return true;
    }
    if (cmd == "pinch") {
        double d0 = 0, d1 = 0;
        int frames = 10;
        if (!argc(2, 3) || !num(1, d0) || !num(2, d1)) return false;
        if (w.size() == 4 && (!whole(3, frames) || frames < 1)) {
            if (why.empty()) return unreadable("pinch needs at least one frame");
            return false;
        }
        // The fingers lie level on both sides of the screen's centre. At width 720 and a distance
        // of 200 they stand at x 260 and 460.
        const Vector2 c{static_cast<float>(engine::Screen::width) * 0.5f, static_cast<float>(engine::Screen::height) * 0.5f};
        auto at = [&](double d, int finger) {
            const float h = static_cast<float>(d) * 0.5f;
            return finger == 0 ? Vector2{c.x - h, c.y} : Vector2{c.x + h, c.y};
        };
        // Both fingers go down before the frame runs, so the game meets them together.
        Input::TouchEvent(0, engine::TouchPhase::Began, at(d0, 0));
        Input::TouchEvent(1, engine::TouchPhase::Began, at(d0, 1));
        Frame();
        for (int i = 1; i <= frames; ++i) {
            // From 200 to 400 in 10 frames the distance goes 220, 240 and so on to 400, the same
            // place where both fingers are lifted.
            const double d = d0 + (d1 - d0) * static_cast<double>(i) / frames;
            Input::TouchEvent(0, engine::TouchPhase::Moved, at(d, 0));
            Input::TouchEvent(1, engine::TouchPhase::Moved, at(d, 1));
            Frame();
        }
        Input::TouchEvent(0, engine::TouchPhase::Ended, at(d1, 0));
        Input::TouchEvent(1, engine::TouchPhase::Ended, at(d1, 1));
        Frame();
        return true;
    }
    if (cmd == "key") {
        if (!argc(1, 1)) return false;
        if (w[1] == "escape") Input::KeyDown(engine::KeyCode::Escape);
        else if (w[1] == "back") Input::KeyDown(engine::KeyCode::Back);
        else return unreadable("key takes escape or back");
        Frame();
        return true;
    }
    if (cmd == "wheel") {
        double n = 0;
        if (!argc(1, 1) || !num(1, n)) return false;
        Input::Wheel(static_cast<float>(n));
        Frame();
        return true;
    }
    if (cmd == "size") {
        int width = 0, height = 0;
        if (!argc(2, 2) || !whole(1, width) || !whole(2, height)) return false;
        if (width < 1 || height < 1) return unreadable("size takes a width and a height of 1 or more");
        engine::Screen::width = width;
        engine::Screen::height = height;
        // Lets the game meet the new size before the next line posts input or checks a value.
        Frame();
        return true;
    }
    if (cmd == "safe-area") {
        double t = 0, b = 0, l = 0, r = 0;
        if (!argc(4, 4) || !num(1, t) || !num(2, b) || !num(3, l) || !num(4, r)) return false;
        engine::Screen::safeInsets = {static_cast<float>(t), static_cast<float>(b), static_cast<float>(l), static_cast<float>(r)};
        Frame();
        return true;
    }
    if (cmd == "tap") {
        if (!argc(2, 2)) return false;
        return Tap(w[1], w[2], why);
    }
    if (cmd == "tap-airport") {
        int n = 0;
        if (!argc(2, 2) || !whole(1, n)) return false;
        return TapAirport(n, w[2], why);
    }
    if (cmd == "drag-airports") {
        int a = 0, b = 0;
        if (!argc(2, 2) || !whole(1, a) || !whole(2, b)) return false;
        return DragAirports(a, b, why);
    }
    if (cmd == "give" || cmd == "act") {
        // Drops the command word, since RunGive and RunAct expect the name first. They get the
        // address of unreadable_, so wrong words end in status 2 and a refused button in 1.
        const std::vector<std::string> rest(w.begin() + 1, w.end());
        if (!(cmd == "give" ? RunGive(rest, why, &unreadable_) : RunAct(rest, why, &unreadable_))) return false;
        Frame();
        return true;
    }
    if (cmd == "clock") {
        if (!argc(1, 1)) return false;
        const std::string& v = w[1];
        double s = 0;
        // The sign is taken off and applied by hand: `+3600` sets the clock an hour ahead of its
        // present time. A sign alone or a bad number falls through to the message below. No frame
        // runs, so the game meets the new time in its next one.
        if (v.size() > 1 && (v[0] == '+' || v[0] == '-') && ToDouble(v.substr(1), s)) {
            engine::WallClock::Simulate(engine::WallClock::NowSeconds() + (v[0] == '+' ? s : -s));
            return true;
        }
        if (v.size() > 1 && v[0] == '=' && ToDouble(v.substr(1), s)) {
            engine::WallClock::Simulate(s);
            return true;
        }
        return unreadable("clock takes +SECONDS, -SECONDS or =UNIXTIME");
    }
    if (cmd == "focus") {
        if (!argc(1, 1)) return false;
        if (w[1] == "lost") host_.FocusChanged(false);
        else if (w[1] == "gained") host_.FocusChanged(true);
        else return unreadable("focus takes lost or gained");
        return true;
    }
    if (cmd == "quit") {
        // `quit FILE` also writes the dump as it stands after the quit handling.
        if (!argc(0, 1)) return false;
        // The order counts: the host handles the quit first so that the dump shows its effects,
        // and ended_ is set even if writing then fails.
        host_.Quit();
        ended_ = true;
        return w.size() < 2 || WriteDump(w[1], why);
    }
    if (cmd == "ads") {
        if (!argc(1, 1)) return false;
        auto mode = engine::ParseAdMode(w[1]);
        if (!mode) return unreadable("ads takes ready, none or sim");
        engine::AdNetwork::Get().SetMode(*mode);
        return true;
    }
    if (cmd == "dump") {
        if (!argc(1, 1)) return false;
        return WriteDump(w[1], why);
    }
    if (cmd == "screenshot") {
        if (!argc(1, 1)) return false;
        return host_.Screenshot(w[1], why);
    }
    if (cmd == "expect") {
        // There is no upper limit on words because the value may contain blanks.
        if (w.size() < 4) return unreadable("expect takes PATH OP VALUE");
        if (!IsComparison(w[2]))
            return unreadable(fmt::format("unknown comparison '{}' (use ==, !=, <, <=, >, >=, contains)", w[2]));
        // Skips three words: expect, the path and the operator. A new dump is made for each check
        // and lives until Expect returns, which the pointer from Walk relies on.
        return Expect(host_.Dump(), w[1], w[2], RestAfterWords(rawLine_, 3), why);
    }
    return unreadable("unknown command '" + cmd + "'");
}

bool ScenarioRunner::WriteDump(const std::string& path, std::string& why) {
    std::ofstream out(path);
    out << host_.Dump().dump(2) << "\n";
    // One test covers both a file that did not open and a failed write, because a stream stays
    // failed once it has failed.
    if (!out) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

bool ScenarioRunner::Expect(const ordered_json& dump, const std::string& path, const std::string& op,
                            const std::string& value, std::string& why) {
    if (!IsComparison(op)) {
        why = "unknown comparison '" + op + "' (use ==, !=, <, <=, >, >=, contains)";
        return false;
    }
    const ordered_json* got = Walk(dump, path);
    if (!got) {
        why = fmt::format("{} is not in the dump", path);
        return false;
    }
    // The expected value: JSON when it parses ("1500", "true", "null", "\"a b\""), else plain text.
    ordered_json want = ordered_json::parse(value, nullptr, false);
    // The parse is told not to throw, so a bare word such as Paris comes back discarded and is
    // taken as a string.
    if (want.is_discarded()) want = value;
    // Strings are shown without their quotes, other values as JSON text. The == test also compares
    // this text.
    const std::string gotText = got->is_string() ? got->get<std::string>() : got->dump();
    // Returns false so that `test || fail(...)` gives the result and writes the reason only when
    // the test fails.
    auto fail = [&](const char* rel) {
        why = fmt::format("expected {} {} {}, got {}", path, rel, value, gotText);
        return false;
    };
    if (op == "contains") {
        // A number is searched for by its text: 15 is found in the string "Level 15".
        const std::string needle = want.is_string() ? want.get<std::string>() : want.dump();
        if (got->is_string()) return got->get<std::string>().find(needle) != std::string::npos || fail("contains");
        if (got->is_array()) {
            // An element matches when it equals the value, or when it is a string that holds the
            // text. So [10, 15] contains 15, but [150] does not.
            for (const auto& e : *got) {
                if (e == want) return true;
                if (e.is_string() && e.get<std::string>().find(needle) != std::string::npos) return true;
            }
            return fail("contains");
        }
        // For an object the question is whether it has a key of that name; its values are not
        // searched.
        if (got->is_object()) return got->contains(needle) || fail("contains");
        return fail("contains");
    }
    // Lets true and false count as 1 and 0, and text count as a number when all of it parses.
    // Null, arrays and objects do not.
    auto numeric = [](const ordered_json& j, double& out) {
        if (j.is_number()) {
            out = j.get<double>();
            return true;
        }
        if (j.is_string()) return ToDouble(j.get<std::string>(), out);
        if (j.is_boolean()) {
            out = j.get<bool>() ? 1.0 : 0.0;
            return true;
        }
        return false;
    };
    double a = 0, b = 0;
    // Two strings are compared as text even if both look like numbers. A dumped "007" equals 7,
    // but not the quoted "7".
    const bool bothNumbers = numeric(*got, a) && numeric(want, b) && !(got->is_string() && want.is_string());
    if (op == "==" || op == "!=") {
        // The text comparison helps where types differ: a dumped string "true" meets the value
        // true, which parses as a boolean, and still counts as equal.
        bool equal = bothNumbers ? a == b : (*got == want || gotText == value);
        if (op == "==") return equal || fail("==");
        return !equal || fail("!=");
    }
    // Order has no meaning for text here, so this fails with its own reason instead of comparing
    // letters.
    if (!bothNumbers) {
        why = fmt::format("{} {} {}: both sides must be numbers, got {}", path, op, value, gotText);
        return false;
    }
    if (op == "<") return a < b || fail("<");
    if (op == "<=") return a <= b || fail("<=");
    if (op == ">") return a > b || fail(">");
    if (op == ">=") return a >= b || fail(">=");
    // Reached only when an operator was added to IsComparison without a branch above.
    why = "unknown comparison '" + op + "' (use ==, !=, <, <=, >, >=, contains)";
    return false;
}

bool ScenarioRunner::TapAirport(int n, const std::string& path, std::string& why) {
    // The hook is empty until something fills it, and calling it then would fail. A filled hook
    // can still return null for a number that has no airport.
    if (!ScenarioHooks::airportPanel) {
        why = "there are no airports in the game yet";
        return false;
    }
    engine::GameObject* panel = ScenarioHooks::airportPanel(n);
    if (!panel) {
        why = fmt::format("there is no airport {}", n);
        return false;
    }
    return TapButtonAt(panel, path, fmt::format("airport {}", n), why, [this] { Frame(); });
}

bool ScenarioRunner::Tap(const std::string& window, const std::string& path, std::string& why) {
    // OpenWindowObject gives the reason itself when it returns null.
    engine::GameObject* root = OpenWindowObject(window, why);
    if (!root) return false;
    return TapButtonAt(root, path, window, why, [this] { Frame(); });
}

bool ScenarioRunner::DragAirports(int a, int b, std::string& why) {
    if (!ScenarioHooks::airportScreenPoint) {
        why = "there are no airports in the game yet";
        return false;
    }
    // Both points are read once, before the press. If the map moves during the drag, the path does
    // not follow it.
    auto pa = ScenarioHooks::airportScreenPoint(a);
    auto pb = ScenarioHooks::airportScreenPoint(b);
    if (!pa || !pb) {
        // Names the missing one; if both are missing, the first is named.
        why = fmt::format("there is no airport {}", pa ? b : a);
        return false;
    }
    // Press on A, cross the map in small steps (one move a frame), release on B.
    const float dist = Vector2::Distance(*pa, *pb);
    // About 12 units a step, but at least 8 steps: a distance of 240 takes 20 steps, while 50
    // would give 4 and is raised to 8.
    const int steps = std::max(8, static_cast<int>(dist / 12.0f));
    Input::MouseDown(0, *pa);
    Frame();
    for (int i = 1; i <= steps; ++i) {
        Input::MouseMove(Vector2::LerpUnclamped(*pa, *pb, static_cast<float>(i) / static_cast<float>(steps)));
        Frame();
    }
    // A frame has already run with the pointer on B, so the release comes one frame after it
    // arrived there.
    Input::MouseUp(0, *pb);
    Frame();
    return true;
}
