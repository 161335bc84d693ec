/*
 * Supplies rounded wall-clock timestamps and turns frame time into saved minutes of play. Init has
 * to run before Update, or the first full minute would overwrite the saved count with 1.
 */
#include "core/TimeMgr.h"

#include <cfenv>
#include <cmath>

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/Util.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

int64_t TimeMgr::RoundHalfEven(double v) { return static_cast<int64_t>(Util::RoundHalfEven(v)); }

int64_t TimeMgr::GetTimeStamp(bool bflag) {
    const double seconds = engine::WallClock::NowSeconds();
    return RoundHalfEven(bflag ? seconds : seconds * 1000.0);
}

void TimeMgr::SetCountMinute(int v) {
    m_countMinute = v;
    LocalSave::SetInt(COUNT_MINUTE_KEY, v);
}

void TimeMgr::Init() {
    m_countMinute = LocalSave::GetInt(COUNT_MINUTE_KEY, 0);
    // A new game writes the minute counter for the first time a minute into play.
    LocalSave::ReserveKey(COUNT_MINUTE_KEY);
}

void TimeMgr::Update() {
    // With no source set the income counts as 0. The clock then pauses and `countTime` keeps its
    // part of a minute.
    const double income = IncomeSource() ? IncomeSource()() : 0.0;
    if (income == 0.0) return;
    countTime += engine::Time::deltaTime;
    if (countTime >= 60.0) {
        SetCountMinute(m_countMinute + 1);
        // The excess over 60 is dropped, so one frame adds at most one minute.
        countTime = 0.0;
        Send::Post(SendType::MissionValueAdd, MissionType::PlayTime, 1.0, int32_t{0});
    }
}
