#include "platform/ui/Image.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiJson.h"

namespace engine {

void Image::LoadFields(const nlohmann::json& j) {
    LoadGraphicFields(j);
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
    // Last, so that a missing sprite leaves every other field read; the
    // layout loader reports the exception with the object's path.
    if (const auto* m = jsonf::Member(j, "sprite"); m && m->is_string()) {
        const std::string path = m->get<std::string>();
        sprite = Resources::LoadSprite(path);
        if (!sprite) throw std::runtime_error(fmt::format("sprite \"{}\" not found", path));
    }
}

}  // namespace engine
