/*
 * Fills the mission slots, keeps the lifetime counters as saved text and passes progress reports
 * on to the slots. A report first updates the counter of its type, if it has one, then the slots
 * of that type, then sends MissionValueChange and counts the ready slots again. A slot is filled
 * from the first idle table row or, failing that, with a generated mission whose target may depend
 * on current income. The slots point into the row list, so InitList builds the rows first and both
 * clearing paths drop the slots first.
 */
#include "progression/MissionMgr.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/Util.h"
#include "platform/core/Random.h"
#include "world/WorldMgr.h"

namespace {

void WriteCounterText(fmt::memory_buffer& out, double value) {
    // At most the largest value whose 15-digit text still reads back (the
    // largest double itself would round up past it and read as too large).
    constexpr double kLargest = 1.79769313486231e308;
    // Infinity is brought down to the limit too, so it is saved as 1.79769313486231E+308.
    value = std::clamp(value, -kLargest, kLargest);
    // Negative zero compares equal as well, so it is written as "0" and not "-0".
    if (value == 0.0) {
        out.push_back('0');
        return;
    }
    // "5000", "0.25", "1.23456789012346E+15": up to 15 significant digits,
    // the exponent form only for very large or very small values.
    fmt::format_to(std::back_inserter(out), "{:.15G}", value);
}

// Saves a counter's text from a buffer on the stack, so counting earnings
// and spending in play does not allocate.
void SaveCounter(std::string_view key, double value) {
    fmt::memory_buffer text;
    WriteCounterText(text, value);
    // The buffer has no terminating zero, so its length goes along, and the view is good only
    // until this function returns.
    LocalSave::SetString(key, std::string_view(text.data(), text.size()));
}

}  // namespace

std::string MissionMgr::CounterText(double value) {
    fmt::memory_buffer text;
    WriteCounterText(text, value);
    return fmt::to_string(text);
}

void MissionMgr::InitList() {
    CurMissionList.clear();
    missionDataList.clear();
    for (const auto& [id, ref] : RefMission::cacheMap) missionDataList.push_back(std::make_unique<MissionData>(ref.get()));
    for (int slot = 0; slot < maxSelectMission; ++slot) {
        auto info = std::make_unique<MissionInfo>(slot);
        // A target of 0 marks an empty slot. It is filled before it joins the list, so the type
        // check compares it with the slots built before it: slot 2 with slots 0 and 1.
        if (info->TargetValue() == 0.0) SetMissionInfo(*info);
        CurMissionList.push_back(std::move(info));
    }
    RefreshMissionTip();
}

void MissionMgr::InitMsg() {
    Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(this, &MissionMgr::OnMissionValueAdd, 0));
}

void MissionMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(this, &MissionMgr::OnMissionValueAdd, 0));
}

void MissionMgr::Clear() {
    ClearMsg();
    CurMissionList.clear();
    missionDataList.clear();
    // With the count back at 0, the next InitList sends MissionTip if a loaded slot is already
    // ready.
    m_completeCount = 0;
}

MissionInfo* MissionMgr::GetMissionInfo(int index) const {
    for (const auto& info : CurMissionList)
        if (info->MissionIndex == index) return info.get();
    return nullptr;
}

MissionData* MissionMgr::GetMissionData(int missionID) const {
    for (const auto& data : missionDataList)
        if (data->refMission && data->refMission->MissionId == missionID) return data.get();
    return nullptr;
}

// A slot being refilled is itself in the list by then, so its present type counts as taken unless
// it was reset before.
bool MissionMgr::SlotHasType(MissionType type) const {
    return std::any_of(CurMissionList.begin(), CurMissionList.end(),
                       [type](const auto& info) { return info->MissionType() == type; });
}

void MissionMgr::SetMissionInfo(MissionInfo& info) {
    // Only the first idle row is tried: when its type is taken it waits for a later fill.
    auto idle = std::find_if(missionDataList.begin(), missionDataList.end(),
                             [](const auto& d) { return d->State() == MissionState::Idle; });
    // Marking the row Doing keeps the next search for an idle row from handing it out twice.
    if (idle != missionDataList.end() && !SlotHasType((*idle)->refMission->MissionType)) {
        (*idle)->SetState(MissionState::Doing);
        info.SetData(idle->get());
        return;
    }
    const double income = WorldMgr::Instance().UnboostedSecondIncome();
    std::vector<MissionType> types = randomTypeList;
    // Without income an Earn or Spend target would be 0, which CanComplete refuses and InitList
    // takes for an empty slot.
    std::erase_if(types, [&](MissionType t) {
        if (income == 0.0 && (t == MissionType::Earn || t == MissionType::Spend)) return true;
        return SlotHasType(t);
    });
    if (types.empty()) return;
    const MissionType type = types[engine::Random::Range(0, static_cast<int>(types.size()))];
    const int r = engine::Random::Range(1, 5);
    // PlayTime gets r + 4; the others get (r + 1) times ten minutes of income. With r = 2 and an
    // income of 50 per second, the PlayTime target is 6, an Earn target is 50 * 3 * 600 = 90000,
    // and the reward is 4 either way.
    const double target = type == MissionType::PlayTime ? r + 4.0 : income * (r + 1) * 10.0 * 60.0;
    info.SetData(type, target, r + 2);
}

void MissionMgr::MissionComplete(MissionInfo& info) {
    // The collected slot goes first and so has first claim on an idle row; slots filled after it
    // see the type it took.
    SetMissionInfo(info);
    // Slots left empty earlier get a second chance.
    for (const auto& slot : CurMissionList)
        if (slot->MissionType() == MissionType::Null) SetMissionInfo(*slot);
    RefreshMissionTip();
}

void MissionMgr::RefreshMissionTip() {
    const int count = static_cast<int>(
        std::count_if(CurMissionList.begin(), CurMissionList.end(), [](const auto& i) { return i->CanComplete(); }));
    // The number is compared, not which slots are ready: one slot becoming ready while another is
    // emptied sends nothing.
    if (count == m_completeCount) return;
    // Stored before sending, so a handler that asks CompleteCount gets the new number.
    m_completeCount = count;
    Send::SendMsg(SendType::MissionTip);
}

// Expects three arguments in this order: type, amount, factor. The factor is read for each report
// but used just for the two floor types.
void MissionMgr::OnMissionValueAdd(MsgArgs args) {
    const MissionType type = args[0].As<MissionType>();
    const double value = args[1].As<double>();
    const int factor = args[2].As<int32_t>();
    switch (type) {
        case MissionType::Earn:
        case MissionType::Spend: {
            const std::string key(EnumName(type));
            // Earn and Spend totals keep their fractions, unlike the counters below, which are
            // rounded to whole numbers.
            SaveCounter(key, MissionInfo::ReadCounter(key) + value);
            break;
        }
        case MissionType::UnlockFactory: {
            const std::string key(EnumName(type));
            SaveCounter(key, Util::RoundHalfEven(MissionInfo::ReadCounter(key) + value));
            break;
        }
        case MissionType::ReachFloor:
        case MissionType::ReachFloorAny: {
            const std::string key = MissionInfo::CounterKey(type, factor);
            // This counter holds the highest value reported, not a sum: with 12 saved, a report of
            // 10 changes nothing and one of 15 replaces it.
            if (value > MissionInfo::ReadCounter(key)) SaveCounter(key, Util::RoundHalfEven(value));
            break;
        }
        default: break;
    }
    // Runs after the counter is saved, because a scripted mission's progress lives there. Slots
    // are matched by type alone; the factor is not passed on.
    for (const auto& info : CurMissionList)
        if (info->MissionType() == type) info->AddValue(value);
    Send::SendMsg(SendType::MissionValueChange);
    RefreshMissionTip();
}
