#include "ui/WindowInfo.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"

namespace {
template <class E>
E EnumField(const nlohmann::json& j, std::string_view key, E def, std::initializer_list<std::pair<const char*, E>> names) {
    const auto* m = engine::jsonf::Member(j, key);
    if (!m) return def;
    if (m->is_number_integer()) return static_cast<E>(m->get<int>());
    if (m->is_string())
        for (auto& [n, v] : names)
            if (m->get<std::string>() == n) return v;
    return def;
}
}  // namespace

void WindowInfo::LoadFields(const nlohmann::json& j) {
    using engine::jsonf::Bool;
    using engine::jsonf::Float;
    using engine::jsonf::Int;
    using engine::jsonf::Vec3;
    windowType = EnumField(j, "windowType", windowType,
                           {{"Normal", WindowType::Normal}, {"Modal", WindowType::Modal}, {"Tips", WindowType::Tips},
                            {"System", WindowType::System}});
    const std::initializer_list<std::pair<const char*, OpenAnimType>> anims{
        {"None", OpenAnimType::None},   {"Position", OpenAnimType::Position},
        {"Scale", OpenAnimType::Scale}, {"Alpha", OpenAnimType::Alpha},
        {"ScaleAndAlpha", OpenAnimType::ScaleAndAlpha}, {"Custom", OpenAnimType::Custom}};
    openAnimType = EnumField(j, "openAnimType", openAnimType, anims);
    closeAnimType = EnumField(j, "closeAnimType", closeAnimType, anims);
    animTime = Float(j, "animTime", animTime);
    closeOnEmpty = Bool(j, "closeOnEmpty", closeOnEmpty);
    mask = Bool(j, "mask", mask);
    defaultPos = Vec3(j, "defaultPos", defaultPos);
    openPos = Vec3(j, "openPos", openPos);
    group = Int(j, "group", group);
}
