#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiJson.h"

namespace engine {

void Image::LoadFields(const nlohmann::json& j) {
    LoadGraphicFields(j);
    if (const auto* m = jsonf::Member(j, "sprite"); m && m->is_string()) sprite = Resources::LoadSprite(m->get<std::string>());
    // "type" names the component in a layout entry, so the image type has its own key.
    type = ui::EnumField(j, "imageType", type, {"Simple", "Filled"});
    fillMethod = ui::EnumField(j, "fillMethod", fillMethod, {"Horizontal", "Vertical", "Radial360"});
    fillOrigin = jsonf::Int(j, "fillOrigin", fillOrigin);
    fillAmount = jsonf::Float(j, "fillAmount", fillAmount);
    fillClockwise = jsonf::Bool(j, "fillClockwise", fillClockwise);
    preserveAspect = jsonf::Bool(j, "preserveAspect", preserveAspect);
    cornerRadius = jsonf::Float(j, "cornerRadius", cornerRadius);
    outlineColor = jsonf::ColorOf(j, "outlineColor", outlineColor);
    outlineWidth = jsonf::Float(j, "outlineWidth", outlineWidth);
}

}  // namespace engine
