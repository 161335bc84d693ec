/*
 * Registers a callback that reads the size of each table's class-wide map at the moment it runs,
 * so a table that was never filled is listed with 0.
 */
#include "refdata/RefDataDump.h"

#include "core/ScenarioHooks.h"
#include "refdata/D2TableMgr.h"
#include "refdata/RefTables.h"

namespace {
template <class T>
void Count(nlohmann::ordered_json& out) {
    out[D2TableMgr::TableName(T::kClassName)] = T::cacheMap.size();
}
}  // namespace

void RegisterRefDataDump() {
    ScenarioHooks::AddDumpSection("tables", [] {
        // An ordered object keeps the tables in the sequence of the Count calls instead of sorting
        // them by name.
        nlohmann::ordered_json counts = nlohmann::ordered_json::object();
        Count<RefUnits>(counts);
        Count<RefShop>(counts);
        Count<RefArea>(counts);
        Count<RefBoost>(counts);
        Count<RefMission>(counts);
        Count<RefCity>(counts);
        Count<RefCEO>(counts);
        Count<RefCEOSkill>(counts);
        Count<RefSpin>(counts);
        Count<RefSign>(counts);
        Count<RefTask>(counts);
        return counts;
    });
}
