/*
 * Registers three dump sections whose lambdas capture nothing and look up their manager when
 * called, so they report the state of that moment.
 */
#include "progression/MissionOfflineDump.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/GameEnums.h"
#include "core/ScenarioHooks.h"
#include "progression/MissionMgr.h"
#include "progression/OfflineMgr.h"

using nlohmann::ordered_json;

void RegisterMissionOfflineDump() {
    ScenarioHooks::AddDumpSection("missions", [] {
        ordered_json list = ordered_json::array();
        // Slots are listed in slot order. An empty one is listed as well, with target 0 and
        // canComplete false, so a script can rely on finding each slot of the list.
        for (const auto& info : MissionMgr::Instance().CurMissionList)
            list.push_back({{"slot", info->MissionIndex},
                            {"type", std::string(EnumName(info->MissionType()))},
                            {"dataId", info->DataID()},
                            {"cur", info->CurValue()},
                            {"target", info->TargetValue()},
                            {"reward", info->Reward()},
                            {"canComplete", info->CanComplete()}});
        return list;
    });
    ScenarioHooks::AddDumpSection("completeCount", [] { return ordered_json(MissionMgr::Instance().CompleteCount()); });
    ScenarioHooks::AddDumpSection("offlineDate", [] { return ordered_json(OfflineMgr::Instance().OfflineDate()); });
}
