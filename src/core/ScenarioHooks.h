// What a scripted headless run may look at and reach: the models add their
// sections to the state dump, and the world tells where airport number N is
// on screen and which panel it shows. Registered by the subsystems that own
// the data, read by the scenario runner.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace ScenarioHooks {

using Section = std::function<nlohmann::ordered_json()>;

// Adds (or replaces) a top-level field of the dump.
void AddDumpSection(const std::string& name, Section section);
const std::vector<std::pair<std::string, Section>>& DumpSections();

// Airport number N (1-based across the world): its screen position, and the
// root of its world-space panel.
inline std::function<std::optional<engine::Vector2>(int)> airportScreenPoint;
inline std::function<engine::GameObject*(int)> airportPanel;
// Every world-space panel by name (`Airport_A_N`, `Area_A`), shown or not.
inline std::function<std::vector<std::pair<std::string, engine::GameObject*>>()> worldPanels;

}  // namespace ScenarioHooks
