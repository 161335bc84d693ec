/*
 * Loads the fields shared by derived graphics from JSON, handing in their present values as
 * fallbacks.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"

namespace engine {

void Graphic::LoadGraphicFields(const nlohmann::json& j) {
    color = jsonf::ColorOf(j, "color", color);
    raycastTarget = jsonf::Bool(j, "raycastTarget", raycastTarget);
}

}  // namespace engine
