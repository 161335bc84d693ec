#include "app/DumpSections.h"

#include "core/ScenarioHooks.h"
#include "progression/GuideMgr.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"

using nlohmann::ordered_json;

void RegisterGameDumpSections() {
    ScenarioHooks::AddDumpSection("gold", [] { return ordered_json(CurrencyMgr::Instance().Gold()); });
    ScenarioHooks::AddDumpSection("diamond", [] { return ordered_json(CurrencyMgr::Instance().Diamond()); });
    ScenarioHooks::AddDumpSection("grade", [] { return ordered_json(GradeMgr::Instance().CurGrade()); });
    ScenarioHooks::AddDumpSection("exp", [] { return ordered_json(GradeMgr::Instance().CurExp()); });
    ScenarioHooks::AddDumpSection("expCap", [] { return ordered_json(GradeMgr::Instance().MaxExp()); });
    ScenarioHooks::AddDumpSection("guide", [] { return ordered_json(GuideMgr::Instance().GuideIndex()); });
}
