/*
 * Reads the shadow's settings from JSON, passing each field's current value as the fallback for
 * its key.
 */
#include "platform/ui/Shadow.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"

namespace engine {

void Shadow::LoadFields(const nlohmann::json& j) {
    effectColor = jsonf::ColorOf(j, "effectColor", effectColor);
    effectDistance = jsonf::Vec2(j, "effectDistance", effectDistance);
    useGraphicAlpha = jsonf::Bool(j, "useGraphicAlpha", useGraphicAlpha);
}

}  // namespace engine
