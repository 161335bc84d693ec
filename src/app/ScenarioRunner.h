// Runs a scenario script against a headless game: one command a line, '#'
// starts a comment. Pointer positions are pixels of the 720 x 1280 reference
// screen, origin bottom-left. The wall clock is simulated: it starts at the
// real time (or where `clock =T` puts it) and advances exactly with game time.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class GameHost;

class ScenarioRunner {
public:
    ScenarioRunner(GameHost& host, float dt, std::ostream& err);

    // 0 when the script ran to its end (or to `quit`) with every expect
    // holding; 1 with the failing line and its values on `err` otherwise.
    int RunFile(const std::string& path);
    int RunText(const std::string& text, const std::string& sourceName = "script");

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

    GameHost& host_;
    float dt_;
    std::ostream& err_;
    bool ended_ = false;
    std::string rawLine_;
};
