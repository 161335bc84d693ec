// Runs a scenario script against a headless game: one command a line, '#'
// starts a comment. Pointer positions are pixels of the 720 x 1280 reference
// screen, origin bottom-left. The wall clock is simulated: it starts at the
// real time (or where `clock =T` puts it) and advances exactly with game time.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class GameHost;

class ScenarioRunner {
public:
    ScenarioRunner(GameHost& host, float dt, std::ostream& err);

    // 0 when the script ran to its end (or to `quit`) with every expect
    // holding; 1 with the failing line and its values on `err` otherwise; 2
    // with one line on `err` when a line cannot be read (unknown command or
    // comparison, a missing or bad number, a wait of too many frames).
    int RunFile(const std::string& path);
    int RunText(const std::string& text, const std::string& sourceName = "script");

    // Asked between frames: a signal number ends the script there (one line
    // on `err`, status 128 + the number); the caller runs the quit handling.
    void SetStopSignal(std::function<int()> stopSignal) { stopSignal_ = std::move(stopSignal); }

    // Evaluates one `expect` against a dump (exposed for tests).
    static bool Expect(const nlohmann::ordered_json& dump, const std::string& path, const std::string& op,
                       const std::string& value, std::string& why);

private:
    bool RunLine(const std::vector<std::string>& words, std::string& why);
    void Frames(int n);
    void Frame();
    bool WriteDump(const std::string& path, std::string& why);
    bool Tap(const std::string& window, const std::string& path, std::string& why);
    bool TapAirport(int n, const std::string& path, std::string& why);
    bool DragAirports(int a, int b, std::string& why);

    // The most frames one `wait` or `frames` line may run (the frame count is an int).
    static constexpr int kMaxFrames = 1'000'000'000;

    GameHost& host_;
    float dt_;
    std::ostream& err_;
    bool ended_ = false;
    bool unreadable_ = false;
    std::function<int()> stopSignal_;
    int StopSignal() const { return stopSignal_ ? stopSignal_() : 0; }  // the last line failed because it cannot be read
    std::string rawLine_;
};
