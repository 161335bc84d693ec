// The device clock (UTC). Real by default; scenarios and tests switch it to a
// simulated clock that starts at a given moment and moves only when told to
// (the frame loop advances it with game time in scenarios).
#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

class WallClock {
public:
    // Seconds since 1970-01-01 00:00:00 UTC, with fractions.
    static double NowSeconds() {
        if (simulated_) return simulatedNow_;
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    static void Simulate(double unixSeconds) {
        simulated_ = true;
        simulatedNow_ = unixSeconds;
    }
    static void Advance(double seconds) {
        if (simulated_) simulatedNow_ += seconds;
    }
    static bool IsSimulated() { return simulated_; }
    static void UseRealClock() { simulated_ = false; }

private:
    static inline bool simulated_ = false;
    static inline double simulatedNow_ = 0.0;
};

}  // namespace engine
