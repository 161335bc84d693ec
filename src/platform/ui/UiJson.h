// Reading enumerations of the UI components from layout JSON: either the
// value's name ("Filled", "MiddleCenter") or its number.
#pragma once
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"

namespace engine::ui {

template <class E>
E EnumField(const nlohmann::json& j, std::string_view key, E def, std::initializer_list<std::string_view> names) {
    const auto* m = jsonf::Member(j, key);
    if (!m) return def;
    if (m->is_number_integer()) {
        const int v = m->get<int>();
        return v >= 0 && v < static_cast<int>(names.size()) ? static_cast<E>(v) : def;
    }
    if (m->is_string()) {
        const std::string& s = m->get_ref<const std::string&>();
        int i = 0;
        for (std::string_view n : names) {
            if (n == s) return static_cast<E>(i);
            ++i;
        }
    }
    return def;
}

}  // namespace engine::ui
