/*
 * Fills one mission slot from either of two sources. With a MissionData that has a row, target,
 * reward and type come from the row and progress from a shared counter; otherwise all four come
 * from the slot's own saved keys. RefreshData loads whichever source applies, the two SetData
 * forms switch between them, and CompleteMission empties the slot, pays the reward and hands the
 * slot to MissionMgr.
 */
#include "progression/MissionInfo.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>

#include <limits>

#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "progression/MissionMgr.h"
#include "world/CurrencyMgr.h"

namespace {

// Never "inf": the saved text must read back as a number.
std::string WholeText(double v) { return fmt::format("{:.0f}", Util::RoundHalfEven(SavedRange::Finite(v))); }

// A slot's saved type: one of the mission types, else none (the slot is refilled).
::MissionType ReadMissionType(const std::string& key) {
    const int v = LocalSave::GetInt(key, 0);
    for (::MissionType t : {::MissionType::Null, ::MissionType::UnlockFactory, ::MissionType::ReachFloor,
                            ::MissionType::ReachFloorAny, ::MissionType::PlayTime, ::MissionType::Earn,
                            ::MissionType::Spend})
        if (static_cast<int>(t) == v) return t;
    engine::Log::Warning(fmt::format("{} unknown mission type {}, read as Null", key, v));
    return ::MissionType::Null;
}

}  // namespace

MissionInfo::MissionInfo(int index) : MissionIndex(index) {
    m_dataId = LocalSave::GetInt(SlotKey("MissionDataID_"), 0);
    // Resolved before RefreshData, which chooses its source by missionData.
    missionData = MissionMgr::Instance().GetMissionData(m_dataId);
    RefreshData();
}

std::string MissionInfo::SlotKey(const char* prefix) const { return fmt::format("{}{}", prefix, MissionIndex); }

void MissionInfo::SetDataID(int value) {
    m_dataId = value;
    LocalSave::SetInt(SlotKey("MissionDataID_"), value);
}

void MissionInfo::SetCurValue(double value) {
    m_curValue = Util::RoundHalfEven(value);
    // A scripted mission's progress lives under its counter key, so the slot key is written only
    // without one.
    if (!missionData) LocalSave::SetString(SlotKey("MissionCur_"), WholeText(m_curValue));
}

void MissionInfo::SetTargetValue(double value) {
    m_targetValue = Util::RoundHalfEven(value);
    LocalSave::SetString(SlotKey("MissionTarget_"), WholeText(m_targetValue));
}

void MissionInfo::SetReward(int value) {
    m_reward = value;
    LocalSave::SetInt(SlotKey("MissionReward_"), value);
}

void MissionInfo::SetMissionType(::MissionType value) {
    m_missionType = value;
    LocalSave::SetInt(SlotKey("MissionType_"), static_cast<int>(value));
}

std::string MissionInfo::CounterKey(::MissionType type, int factor) {
    std::string key(EnumName(type));
    // Factor 3 appends "_3"; factor 0 leaves the bare type name. Missions with the same type and
    // factor therefore read the same counter.
    if (factor != 0) key += fmt::format("_{}", factor);
    return key;
}

double MissionInfo::ReadCounter(const std::string& key) {
    return SavedRange::Amount(key, "0");
}

void MissionInfo::RefreshData() {
    if (missionData && missionData->refMission) {
        const RefMission& row = *missionData->refMission;
        // The row's values are shown, never written to the slot keys; the
        // counter is taken as stored.
        m_targetValue = Util::RoundHalfEven(row.Condition);
        m_reward = row.RewardValue;
        m_missionType = row.MissionType;
        m_curValue = ReadCounter(CounterKey(row.MissionType, row.FactorId));
        return;
    }
    m_targetValue = SavedRange::Amount(SlotKey("MissionTarget_"), "0");
    m_reward = SavedRange::Int(SlotKey("MissionReward_"), 0, 0, std::numeric_limits<int>::max());
    m_missionType = ReadMissionType(SlotKey("MissionType_"));
    m_curValue = SavedRange::Amount(SlotKey("MissionCur_"), "0");
}

void MissionInfo::SetData(::MissionType type, double target, int reward) {
    // Cleared first, because SetCurValue below saves only when missionData is null; otherwise old
    // progress would stay under the slot key and RefreshData would load it again.
    missionData = nullptr;
    SetDataID(0);
    SetMissionType(type);
    SetTargetValue(target);
    SetReward(reward);
    SetCurValue(0.0);
    RefreshData();
}

void MissionInfo::SetData(MissionData* data) {
    missionData = data;
    SetDataID(data && data->refMission ? data->refMission->MissionId : 0);
    // With data set this saves nothing, and RefreshData then replaces the 0 with the stored
    // counter, so progress made before the slot took the mission counts. With null data the 0 is
    // saved to the slot.
    SetCurValue(0.0);
    RefreshData();
}

void MissionInfo::AddValue(double value) {
    if (missionData) {
        // The argument is ignored here: the counter is read again, so it must be stored before
        // this call for new progress to show.
        RefreshData();
        return;
    }
    // The sum is rounded on each call: 10 plus 2.6 is held as 13.
    SetCurValue(m_curValue + value);
}

std::string MissionInfo::GetDesc() const {
    if (missionData && missionData->refMission) return missionData->refMission->Desc;
    switch (m_missionType) {
        case ::MissionType::PlayTime: return "Play for {0}m";
        case ::MissionType::Earn: return "Earn {0} cash";
        case ::MissionType::Spend: return "Spend {0} cash";
        default: return "";
    }
}

void MissionInfo::CompleteMission() {
    if (!CanComplete()) return;
    SetTargetValue(0.0);
    SetMissionType(::MissionType::Null);
    if (missionData) {
        missionData->SetState(MissionState::Complete);
        missionData = nullptr;
        SetDataID(0);
    }
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // m_reward still holds the pay although target and type are cleared, because nothing above
    // reloads the slot; it is zeroed only after the payment.
    wallet.SetDiamond(wallet.Diamond() + m_reward);
    SetReward(0);
    // Comes after the clearing, so a new mission put into the slot during this call is not wiped
    // by it.
    MissionMgr::Instance().MissionComplete(*this);
    Send::Post(SendType::MissionComplete, int32_t{MissionIndex});
}
