/*
 * Builds the world's sections of the scenario dump as JSON. RegisterWorldDump gives ScenarioHooks
 * one callback per section, and each callback reads the WorldMgr singleton when it is called, so a
 * dump shows the world as it stands then. The area, route and plane builders walk the area map in
 * ascending index order and keep each area's own list order within it. The keys come out in the
 * order they are written here, because ordered_json keeps insertion order.
 */
#include "world/WorldDump.h"

#include <string>
#include <utility>

#include "core/GameEnums.h"
#include "core/ScenarioHooks.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "routes/PlaneProxy.h"
#include "view/WorldViewMgr.h"
#include "world/WorldMgr.h"

using nlohmann::ordered_json;

// The material its track is drawn with ("Track_blue", "Track_Red" after a
// crash, "Track_ash" while going), or null without dots.
static ordered_json TrackOf(const engine::Transform* line) {
    // The first dot stands for the whole track: only its material is read. The null test has to
    // come before childCount(), which is called through the pointer.
    if (!line || line->childCount() == 0) return nullptr;
    const auto* r = line->GetChild(0)->gameObject()->GetComponent<engine::Renderer>();
    const engine::Material* m = r ? r->material() : nullptr;
    // Both arms of the conditional need one type, so the null is wrapped as well; it comes out as
    // JSON null, as it also does when the dot has no renderer or no material.
    return m ? ordered_json(m->name) : ordered_json(nullptr);
}

// "position" and "screen" are optional keys: they are left out, not written as null, when the
// world view does not exist, the airport has no point in it, or no screen hook is set or it yields
// nothing. A reader of the dump has to test for them.
ordered_json AreasDumpSection() {
    ordered_json areas = ordered_json::array();
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        ordered_json airports = ordered_json::array();
        for (const auto& airport : area->AirportList()) {
            ordered_json entry = {{"index", airport->airportIndex},
                                  {"state", std::string(EnumName(airport->State()))},
                                  {"level", airport->Level()},
                                  {"prestige", airport->PrestigeLv()},
                                  {"isNew", airport->IsNew()}};
            // Where the airport's scene object stands, once the world view is built.
            if (WorldViewMgr::HasInstance())
                if (const engine::Transform* t =
                        WorldViewMgr::Instance().GetAirportPointByIndex(index, airport->airportIndex)) {
                    const engine::Vector3 p = t->position();
                    entry["position"] = {p.x, p.y, p.z};
                }
            // And where it shows on screen (pixels, origin bottom-left).
            if (ScenarioHooks::airportScreenPoint)
                if (auto s = ScenarioHooks::airportScreenPoint(airport->airportIndex)) entry["screen"] = {s->x, s->y};
            airports.push_back(std::move(entry));
        }
        // Each braced pair that starts with a string becomes a key and its value, so this appends
        // one object. An area without airports still gets an entry, with an empty array.
        areas.push_back({{"index", index}, {"state", std::string(EnumName(area->State()))}, {"airports", airports}});
    }
    return areas;
}

ordered_json RoutesDumpSection() {
    ordered_json routes = ordered_json::array();
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        for (const auto& line : area->LineList()) {
            ordered_json points = ordered_json::array();
            // Three bare numbers in braces become a nested array, [x, y, z], and not an object.
            for (const auto& p : line->points) points.push_back({p.x, p.y, p.z});
            routes.push_back({{"area", line->areaIndex},
                              {"start", line->startIndex},
                              {"finish", line->finishIndex},
                              {"points", points},
                              {"stopped", line->stopFly()},
                              {"isForward", line->isForward},
                              {"income", line->GetIncome()},
                              {"track", TrackOf(line->line())}});
        }
    }
    return routes;
}

// Every plane in the air (landing included), route by route:
// [{"area", "start", "finish", "isS2F", "position": [x, y, z]}]
static ordered_json PlanesDumpSection() {
    ordered_json planes = ordered_json::array();
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        for (const auto& line : area->LineList()) {
            // The map's key is not written out: planes listed under different line objects of one
            // route end up side by side, told apart only by direction and position.
            for (const auto& [lineObject, list] : line->linePlaneDic()) {
                for (const PlaneProxy* plane : list) {
                    const engine::Vector3 p = plane->transform().position();
                    planes.push_back({{"area", line->areaIndex},
                                      {"start", line->startIndex},
                                      {"finish", line->finishIndex},
                                      {"isS2F", plane->isS2F()},
                                      {"position", {p.x, p.y, p.z}}});
                }
            }
        }
    }
    return planes;
}

// Remaining time is the maximum minus the elapsed time: a boost 120 s into its 300 s reports 180.
// The test on `on` matters because an expired boost has its elapsed time set back to 0, so the
// bare subtraction would report 300 for a boost that is off.
ordered_json WorldBoostsDumpSection() {
    const WorldMgr& world = WorldMgr::Instance();
    auto boost = [](bool on, float elapsed, float max) {
        return ordered_json{{"on", on}, {"remaining", on ? max - elapsed : 0.0f}};
    };
    return {{"coin", boost(world.BoostCoin(), world.BoostTime(), WorldMgr::MAX_BOOST_TIME)},
            {"exp", boost(world.BoostExp(), world.BoostExpTime(), WorldMgr::MAX_BOOST_EXP_TIME)}};
}

// The callbacks capture nothing and fetch the world on each call. The two income figures are the
// ones stored by the last RefreshIncome, not sums made for the dump.
void RegisterWorldDump() {
    ScenarioHooks::AddDumpSection("income", [] { return ordered_json(WorldMgr::Instance().SecondIncome()); });
    ScenarioHooks::AddDumpSection("unboostedIncome",
                                  [] { return ordered_json(WorldMgr::Instance().UnboostedSecondIncome()); });
    ScenarioHooks::AddDumpSection("areas", [] { return AreasDumpSection(); });
    ScenarioHooks::AddDumpSection("routes", [] { return RoutesDumpSection(); });
    ScenarioHooks::AddDumpSection("planes", [] { return PlanesDumpSection(); });
    ScenarioHooks::AddDumpSection("worldBoosts", [] { return WorldBoostsDumpSection(); });
}
