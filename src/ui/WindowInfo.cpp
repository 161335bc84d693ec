/*
 * Reads a window's settings from its layout JSON into the fields, handing each reader the field's
 * present value along with the key.
 */
#include "ui/WindowInfo.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/ui/UiJson.h"

void WindowInfo::LoadFields(const nlohmann::json& j) {
    using engine::jsonf::Bool;
    using engine::jsonf::Float;
    using engine::jsonf::Int;
    using engine::jsonf::Vec3;
    using engine::ui::EnumField;
    // Names in value order: both enumerations count up from 0.
    windowType = EnumField(j, "windowType", windowType, {"Normal", "Modal", "Tips", "System"});
    // A name's place is its enum number: "Scale" at index 2 is OpenAnimType::Scale. Both animation
    // fields share the list, so a new name must go at the same place in the enum.
    const std::initializer_list<std::string_view> anims{"None", "Position", "Scale", "Alpha", "ScaleAndAlpha", "Custom"};
    openAnimType = EnumField(j, "openAnimType", openAnimType, anims);
    closeAnimType = EnumField(j, "closeAnimType", closeAnimType, anims);
    animTime = Float(j, "animTime", animTime);
    closeOnEmpty = Bool(j, "closeOnEmpty", closeOnEmpty);
    mask = Bool(j, "mask", mask);
    defaultPos = Vec3(j, "defaultPos", defaultPos);
    openPos = Vec3(j, "openPos", openPos);
    group = Int(j, "group", group);
}
