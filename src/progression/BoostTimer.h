// The countdown of one boost kind on the wall clock. Its end time is saved,
// so a boost keeps running while the game is closed and survives restarts;
// while it runs it re-reads the clock about once a second. The last time it
// saw the clock is saved too: a clock that reads earlier than that was moved
// back, and the end moves back with it, so a boost never runs longer than
// the time it was bought for.
#pragma once
#include <cstdint>
#include <string>

#include "core/GameEnums.h"

class BoostTimer {
public:
    static constexpr const char* TOTAL_TIME_KEY = "BoostTotalTime_";
    static constexpr const char* LAST_TIME_KEY = "BoostLastTime_";

    // Takes the multiple and icon from the first boost row of `type`, restores
    // the saved times and counts once (a boost whose end lies ahead runs again).
    explicit BoostTimer(BoostType type);

    BoostType type;
    std::string iconStr;
    int64_t OffestTime = 0;  // seconds left; negative once run out
    float multiple = 1.0f;
    float curTime = 0.0f;
    float refreshTime = 1.0f;
    bool inUse = false;

    // Unix seconds at which the boost ends; 0 = never started. Saved at once.
    int64_t TotalTime() const { return m_totalTime; }
    void SetTotalTime(int64_t value);
    // Unix seconds at which this timer last saw the clock: every save, every
    // count while it runs, the count that finds it ended. Saved at once.
    int64_t LastTime() const { return m_lastTime; }
    void SetLastTime(int64_t value);

    // Extends a running boost; a stopped one starts from now.
    void AddTime(int64_t seconds);
    // Re-reads the clock: starts or stops the boost and announces the time left.
    void CountTime();
    // Per frame: while running, counts once a second of frame time.
    void Update();
    void QuitGame();

    std::string TotalTimeKey() const;
    std::string LastTimeKey() const;

private:
    // The clock now, after taking a backward move since LastTime off the end.
    int64_t ReadClock();
    void SeeClock(int64_t now);

    int64_t m_totalTime = 0;
    int64_t m_lastTime = 0;
    float m_playSinceLastTime = 0.0f;  // frame seconds run since LastTime was stamped
};
