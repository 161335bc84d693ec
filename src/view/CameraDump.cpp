/*
 * Registers two sections with the scenario dump, each a callback that asks the camera manager when
 * it runs, so the values are those of that moment and not of registration.
 */
#include "view/CameraDump.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/ScenarioHooks.h"
#include "view/CameraMgr.h"

using nlohmann::ordered_json;

void RegisterCameraDump() {
    ScenarioHooks::AddDumpSection("viewType",
                                  [] { return ordered_json(std::string(EnumName(CameraMgr::Instance().viewType()))); });
    ScenarioHooks::AddDumpSection("camera", [] {
        const engine::Camera* cam = CameraMgr::Instance().m_camera();
        // Tested before anything else because the lines below dereference the camera.
        if (!cam) return ordered_json(nullptr);
        const engine::Vector3 p = cam->transform().position();
        ordered_json out = ordered_json::object();
        out["position"] = {p.x, p.y, p.z};
        out["orthoSize"] = cam->orthographicSize;
        return out;
    });
}
