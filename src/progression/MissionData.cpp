/*
 * Keeps one mission row's state in memory and in the save, under a key built from its MissionId.
 */
#include "progression/MissionData.h"

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/SavedRange.h"

MissionData::MissionData(const RefMission* ref) : refMission(ref) {
    // StateKey reads refMission, so that is set in the initialiser list, ahead of this call;
    // MissionId 12 gives "MissionState_12".
    m_missionState = static_cast<MissionState>(SavedRange::Int(StateKey(), 0, static_cast<int>(MissionState::Idle),
                                                               static_cast<int>(MissionState::Complete)));
}

std::string MissionData::StateKey() const {
    return fmt::format("{}{}", STATE_KEY_PREFIX, refMission ? refMission->MissionId : 0);
}

void MissionData::SetState(MissionState value) {
    m_missionState = value;
    LocalSave::SetInt(StateKey(), static_cast<int>(value));
}
