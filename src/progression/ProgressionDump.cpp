/*
 * Builds the "boosts" and "ceos" dump sections as JSON objects from the managers' present state.
 * Both builders read without changing anything and return a fresh object, so a caller can add
 * entries to its own copy.
 */
#include "progression/ProgressionDump.h"

#include <string>

#include "core/GameEnums.h"
#include "core/ScenarioHooks.h"
#include "progression/BoostMgr.h"
#include "progression/CEOMgr.h"

using nlohmann::ordered_json;

ordered_json BoostsDumpSection() {
    const BoostMgr& mgr = BoostMgr::Instance();
    ordered_json out = ordered_json::object();
    out["totalMul"] = mgr.GetTotalMul();
    ordered_json timers = ordered_json::array();
    // Timers not in use are listed too, so inUse has to be read before totalTime means anything to
    // a script.
    for (const auto& timer : mgr.timerList) {
        timers.push_back({{"type", std::string(EnumName(timer->type))},
                          {"inUse", timer->inUse},
                          {"totalTime", timer->TotalTime()}});
    }
    out["timers"] = std::move(timers);
    return out;
}

ordered_json CeosDumpSection() {
    const CEOMgr& mgr = CEOMgr::Instance();
    ordered_json out = ordered_json::object();
    ordered_json list = ordered_json::array();
    // A CEO without a table row is kept in the list with index 0, so the list stays as long as
    // infoList.
    for (const auto& info : mgr.infoList)
        list.push_back({{"index", info->refCEO ? info->refCEO->Index : 0}, {"lv", info->Lv()}});
    out["list"] = std::move(list);
    // Every type is listed (0 when no skill has it) so scripts need not test for presence.
    ordered_json additions = ordered_json::object();
    // The types are written out by hand: a new CEOSkillType appears in the dump once it is added
    // here.
    for (CEOSkillType t : {CEOSkillType::AwayTime, CEOSkillType::AwayProfit, CEOSkillType::UnlockPrice,
                           CEOSkillType::Profits, CEOSkillType::UpgradePrice})
        additions[std::string(EnumName(t))] = mgr.GetTypeAddition(t);
    out["additions"] = std::move(additions);
    return out;
}

void RegisterProgressionDump() {
    ScenarioHooks::AddDumpSection("boosts", [] { return BoostsDumpSection(); });
    ScenarioHooks::AddDumpSection("ceos", [] { return CeosDumpSection(); });
}
