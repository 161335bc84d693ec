/*
 * Builds the dump sections for the shop, the tasks, the sign-in day and the spin table. Each
 * registered lambda reads its manager when called and changes nothing. Enum values are written as
 * names, so scripts do not depend on their numbers.
 */
#include "progression/ShopSpinDump.h"

#include <string>

#include "core/GameEnums.h"
#include "core/ScenarioHooks.h"
#include "progression/ShopMgr.h"
#include "progression/SignMgr.h"
#include "progression/SpinMgr.h"
#include "progression/TaskMgr.h"

using nlohmann::ordered_json;

ordered_json ShopDumpSection() {
    ordered_json items = ordered_json::array();
    // The map orders the groups by ItemType value and each group keeps table order, so items do
    // not simply follow the table as a whole.
    for (const auto& [type, list] : ShopMgr::Instance().itemInfoDic)
        for (const auto& info : list)
            items.push_back({{"itemId", info->refShop->ItemId},
                             {"itemType", std::string(EnumName(info->refShop->ItemType))},
                             {"unlockType", std::string(EnumName(info->refShop->UnLockType))},
                             {"state", std::string(EnumName(info->itemState))}});
    return items;
}

ordered_json TasksDumpSection() {
    ordered_json tasks = ordered_json::array();
    // Two states are told apart: whatever is not Complete is written as "Doing".
    for (const auto& info : TaskMgr::Instance().taskInfoList)
        tasks.push_back({{"taskId", info->refTask->TaskId},
                         {"state", info->taskState == TaskState::Complete ? "Complete" : "Doing"},
                         {"cur", info->CurValue()}});
    return tasks;
}

ordered_json SpinDumpSection() {
    const SpinMgr& mgr = SpinMgr::Instance();
    ordered_json rows = ordered_json::array();
    for (const auto& info : mgr.infoList)
        rows.push_back({{"index", info->refSpin->Index},
                        {"rewardType", std::string(EnumName(info->refSpin->RewardType))},
                        {"value", info->refSpin->Value},
                        {"probability", info->refSpin->Probability}});
    // The total is the one SpinMgr holds, not a sum made here, so a script can compare it with the
    // rows' probabilities. The nested pairs become a JSON object because each starts with a
    // string.
    return {{"totalProbability", mgr.totalProbability}, {"rows", std::move(rows)}};
}

void RegisterShopSpinDump() {
    ScenarioHooks::AddDumpSection("shop", [] { return ShopDumpSection(); });
    ScenarioHooks::AddDumpSection("tasks", [] { return TasksDumpSection(); });
    ScenarioHooks::AddDumpSection("signDay", [] { return ordered_json(SignMgr::Instance().SignDay()); });
    ScenarioHooks::AddDumpSection("spin", [] { return SpinDumpSection(); });
}
