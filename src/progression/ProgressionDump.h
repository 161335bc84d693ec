// The boosts and the CEOs in the scenario dump ("boosts", "ceos"). The two
// section builders are public so that the world can extend "boosts" with its
// own two boosts.
#pragma once
#include <nlohmann/json.hpp>

// {"totalMul": f, "timers": [{"type": name, "inUse": b, "totalTime": unix seconds}, ...]}
nlohmann::ordered_json BoostsDumpSection();
// {"list": [{"index": i, "lv": n}, ...], "additions": {skill type name: f, ...}}
nlohmann::ordered_json CeosDumpSection();

void RegisterProgressionDump();
