/*
 * Mirrors one boost row's stock between memory and LocalSave, and turns spent boosts into timer
 * seconds. Use lowers the stock through SetBoostBackpack, then hands the time to BoostMgr, which
 * finds the timer by the row's type.
 */
#include "progression/BoostInfo.h"

#include <cstdint>
#include <string>

#include "core/LocalSave.h"
#include "platform/log/Log.h"
#include "progression/BoostMgr.h"

BoostInfo::BoostInfo(const RefBoost* ref) : refBoost(ref), index(ref ? ref->Index : 0) {
    m_boostBackpack = LocalSave::GetInt(BACKPACK_KEY + std::to_string(index), 0);
}

void BoostInfo::SetBoostBackpack(int value) {
    m_boostBackpack = value;
    LocalSave::SetInt(BACKPACK_KEY + std::to_string(index), value);
}

void BoostInfo::Use(int count) {
    if (m_boostBackpack - count < 0) {
        engine::Log::Error("Not much boost_" + std::to_string(index));
        return;
    }
    // The stock goes down first, then the time is added: with Time 60, three boosts give 180
    // seconds.
    SetBoostBackpack(m_boostBackpack - count);
    if (!refBoost) return;
    // Duration times count wraps like the 32-bit product it always was before widening.
    const auto seconds = static_cast<int32_t>(static_cast<uint32_t>(refBoost->Time) * static_cast<uint32_t>(count));
    BoostMgr::Instance().AddTime(refBoost->BoostType, static_cast<int64_t>(seconds));
}
