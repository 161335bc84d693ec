// The shop, the tasks, the sign-in count and the lucky wheel in the scenario
// dump: "shop", "tasks", "signDay", "spin".
#pragma once
#include <nlohmann/json.hpp>

// [{"itemId", "itemType", "unlockType", "state"}] (enumeration names), table order by type.
nlohmann::ordered_json ShopDumpSection();
// [{"taskId", "state", "cur"}]
nlohmann::ordered_json TasksDumpSection();

// {"totalProbability": n, "rows": [{"index", "rewardType", "value", "probability"}]}
nlohmann::ordered_json SpinDumpSection();

void RegisterShopSpinDump();
