// The world in the scenario dump: "income", "areas" (with their airports),
// "routes" and "worldBoosts" (the world's double-cash and double-experience
// boosts).
#pragma once
#include <nlohmann/json.hpp>

// [{"index", "state", "airports": [{"index", "state", "level", "prestige", "isNew"}]}]
nlohmann::ordered_json AreasDumpSection();
// [{"area", "start", "finish", "points": [[x,y,z], ...], "stopped", "isForward", "income"}]
nlohmann::ordered_json RoutesDumpSection();
// {"coin": {"on", "remaining"}, "exp": {"on", "remaining"}}; remaining is 0 while off.
nlohmann::ordered_json WorldBoostsDumpSection();

void RegisterWorldDump();
