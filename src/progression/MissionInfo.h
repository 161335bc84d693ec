// One of the three mission slots: either a scripted mission of the table
// (its progress read from a lifetime counter) or a generated one (play,
// earn or spend, counted from its creation and saved per slot).
#pragma once
#include <string>

#include "core/GameEnums.h"
#include "progression/MissionData.h"

class MissionInfo {
public:
    // Reads the slot's saved mission.
    explicit MissionInfo(int index);

    int MissionIndex = 0;
    MissionData* missionData = nullptr;  // owned by MissionMgr; none for a generated mission

    int DataID() const { return m_dataId; }
    double CurValue() const { return m_curValue; }
    double TargetValue() const { return m_targetValue; }
    int Reward() const { return m_reward; }
    ::MissionType MissionType() const { return m_missionType; }

    // The setters round to whole numbers (halves to even) and save at once;
    // the progress of a scripted mission is never saved (it lives in its counter).
    void SetDataID(int value);
    void SetCurValue(double value);
    void SetTargetValue(double value);
    void SetReward(int value);
    void SetMissionType(::MissionType value);

    bool CanComplete() const { return m_curValue >= m_targetValue && m_targetValue > 0; }
    // Collects the reward in diamonds and has the slot refilled; nothing unless ready.
    void CompleteMission();
    // The description format with "{0}" for the target.
    std::string GetDesc() const;

    void AddValue(double value);
    // Loads target, reward, type and progress from the row (scripted) or the slot keys.
    void RefreshData();
    // A generated mission.
    void SetData(::MissionType type, double target, int reward);
    // A scripted mission.
    void SetData(MissionData* data);

    // "Earn", "ReachFloor_2": the lifetime counter a mission of `type` and `factor` reads.
    static std::string CounterKey(::MissionType type, int factor);
    static double ReadCounter(const std::string& key);

private:
    std::string SlotKey(const char* prefix) const;

    int m_dataId = 0;
    double m_curValue = 0.0;
    double m_targetValue = 0.0;
    int m_reward = 0;
    ::MissionType m_missionType = ::MissionType::Null;
};
