// One scripted mission of the mission table and how far it has come:
// idle until a slot takes it, doing while it sits in a slot, complete once
// collected (it never returns to idle).
#pragma once
#include <cstdint>
#include <string>

#include "refdata/RefMission.h"

enum class MissionState : int32_t { Idle = 0, Doing = 1, Complete = 2 };

class MissionData {
public:
    static constexpr const char* STATE_KEY_PREFIX = "MissionState_";

    // Reads the row's saved state.
    explicit MissionData(const RefMission* ref);

    const RefMission* refMission = nullptr;

    MissionState State() const { return m_missionState; }
    // Saved at once.
    void SetState(MissionState value);

    std::string StateKey() const;

private:
    MissionState m_missionState = MissionState::Idle;
};
