/*
 * Loads a canvas group's settings from JSON, handing in the present values as fallbacks and
 * clamping alpha through SetAlpha.
 */
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"

namespace engine {

void CanvasGroup::LoadFields(const nlohmann::json& j) {
    SetAlpha(jsonf::Float(j, "alpha", alpha_));
    interactable = jsonf::Bool(j, "interactable", interactable);
    blocksRaycasts = jsonf::Bool(j, "blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
