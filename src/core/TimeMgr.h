// The wall-clock timestamp every saved time uses, and the play-time minute
// counter (it stands still while the world earns nothing).
#pragma once
#include <cstdint>
#include <functional>

#include "core/Singleton.h"

class TimeMgr : public Singleton<TimeMgr> {
public:
    static constexpr const char* COUNT_MINUTE_KEY = "CountMinute";

    // Now minus 1970-01-01 00:00:00 UTC: seconds when bflag, else
    // milliseconds; rounded to the nearest integer, halves to even.
    static int64_t GetTimeStamp(bool bflag = false);
    static int64_t RoundHalfEven(double v);

    int CountMinute() const { return m_countMinute; }
    void SetCountMinute(int v);

    void Init();
    // Once per frame: counts minutes of play while the world's income is above 0.
    void Update();
    void Clear() {}

    // Where the world's income per second is read (the world manager sets it).
    static void SetIncomeSource(std::function<double()> source) { IncomeSource() = std::move(source); }

private:
    static std::function<double()>& IncomeSource() {
        static std::function<double()> f;
        return f;
    }
    int m_countMinute = 0;
    // Frame times summed in double: in single precision a minute of 1/60 s
    // frames ends one frame late.
    double countTime = 0.0;
};
