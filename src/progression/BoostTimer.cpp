#include "progression/BoostTimer.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/TimeMgr.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "progression/BoostMgr.h"
#include "refdata/RefBoost.h"

namespace {
// Saved times are plain decimal integers. Anything else (a hand-edited store)
// reads as 0, a timer that never ran, rather than an arbitrary end time.
int64_t ReadTime(const std::string& key) {
    const std::string text = LocalSave::GetString(key, "0");
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning(fmt::format("{0} is not a whole number: {1}", key, text));
        return 0;
    }
    return value;
}
}  // namespace

BoostTimer::BoostTimer(BoostType t) : type(t) {
    for (const auto& [key, ref] : RefBoost::cacheMap) {
        if (ref->BoostType == type) {
            multiple = ref->Multiple;
            iconStr = ref->IconStr;
            break;
        }
    }
    m_totalTime = ReadTime(TotalTimeKey());
    m_lastTime = ReadTime(LastTimeKey());
    CountTime();
}

std::string BoostTimer::TotalTimeKey() const { return std::string(TOTAL_TIME_KEY) + std::string(EnumName(type)); }
std::string BoostTimer::LastTimeKey() const { return std::string(LAST_TIME_KEY) + std::string(EnumName(type)); }

void BoostTimer::SetTotalTime(int64_t value) {
    m_totalTime = value;
    LocalSave::SetString(TotalTimeKey(), fmt::format("{}", value));
}

void BoostTimer::SetLastTime(int64_t value) {
    m_lastTime = value;
    LocalSave::SetString(LastTimeKey(), fmt::format("{}", value));
}

int64_t BoostTimer::ReadClock() {
    const int64_t now = TimeMgr::GetTimeStamp(true);
    if (now >= m_lastTime) return now;
    // Moved back: the boost keeps what it had left when it last looked, less
    // the play since then, and not a second more.
    if (m_totalTime != 0) {
        const auto played = static_cast<int64_t>(std::lround(m_playSinceLastTime));
        SetTotalTime(m_totalTime - (m_lastTime + played - now));
    }
    SeeClock(now);
    return now;
}

void BoostTimer::SeeClock(int64_t now) {
    SetLastTime(now);
    m_playSinceLastTime = 0.0f;
}

void BoostTimer::AddTime(int64_t seconds) {
    const int64_t now = ReadClock();
    if (m_totalTime <= now) {
        SetTotalTime(now);
        SeeClock(now);
    }
    SetTotalTime(m_totalTime + seconds);
    inUse = true;
    BoostMgr::Instance().SetTotalMul();
}

void BoostTimer::CountTime() {
    const int64_t now = ReadClock();
    // A running boost keeps its last look current; an ended one is seen once
    // more past its end, so a clock moved back later cannot wake it.
    if (m_totalTime > now ? now != m_lastTime : (m_totalTime != 0 && m_lastTime < m_totalTime)) SeeClock(now);
    if (m_totalTime > now) {
        inUse = true;
    } else if (inUse) {
        inUse = false;
        BoostMgr::Instance().SetTotalMul();
        Send::Post(SendType::EnableProfitUI, false);
    }
    OffestTime = m_totalTime - now;
    Send::Post(SendType::BoostTime, type, OffestTime, multiple);
}

void BoostTimer::Update() {
    if (!inUse) return;
    curTime += engine::Time::deltaTime;
    m_playSinceLastTime += engine::Time::unscaledDeltaTime;
    if (curTime >= refreshTime) {
        curTime = 0.0f;
        CountTime();
    }
}

void BoostTimer::QuitGame() { SeeClock(ReadClock()); }
