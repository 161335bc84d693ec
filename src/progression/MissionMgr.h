// The three mission slots: fills them with the first idle scripted mission
// or a generated one, keeps the lifetime counters the scripted missions read,
// routes progress reports to the slots and announces how many are ready.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "progression/MissionData.h"
#include "progression/MissionInfo.h"

class MissionMgr : public Singleton<MissionMgr> {
public:
    // After the tables load: one MissionData per row, then the slots (an
    // empty slot is filled at once), then the ready count.
    void InitList();
    // Listens for MissionValueAdd.
    void InitMsg();
    void ClearMsg();
    void Clear();

    MissionInfo* GetMissionInfo(int index) const;
    MissionData* GetMissionData(int missionID) const;
    // Gives the slot the first idle scripted mission when its type is free,
    // else a generated mission of a type no slot has; unchanged when none is left.
    void SetMissionInfo(MissionInfo& info);
    // After a collection: refills that slot and then every empty one.
    void MissionComplete(MissionInfo& info);
    // Posts MissionTip when the number of ready slots changed.
    void RefreshMissionTip();

    int CompleteCount() const { return m_completeCount; }

    static constexpr int maxSelectMission = 3;
    std::vector<std::unique_ptr<MissionInfo>> CurMissionList;  // slot order
    std::vector<std::unique_ptr<MissionData>> missionDataList;  // table order
    const std::vector<MissionType> randomTypeList{MissionType::PlayTime, MissionType::Earn, MissionType::Spend};

    // The general number text the counters are stored in (15 significant digits).
    static std::string CounterText(double value);

private:
    void OnMissionValueAdd(MsgArgs args);
    bool SlotHasType(MissionType type) const;

    int m_completeCount = 0;
};
