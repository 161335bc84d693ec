// Readers for component fields in prefab and layout JSON. Conventions:
// vectors as arrays [x, y] / [x, y, z] (objects {"x":..} are accepted too),
// colours as "#RRGGBBAA" / "#RRGGBB" text or [r, g, b, a] floats in 0..1.
// A missing or malformed member leaves the default.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::jsonf {

// The result points into `j`, so it holds only while `j` lives unchanged. A `j` that is not an
// object counts as lacking the member, so the readers below fall back to their default without
// checking it.
inline const nlohmann::json* Member(const nlohmann::json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

inline float Float(const nlohmann::json& j, std::string_view key, float def) {
    const auto* m = Member(j, key);
    return m && m->is_number() ? m->get<float>() : def;
}
inline double Double(const nlohmann::json& j, std::string_view key, double def) {
    const auto* m = Member(j, key);
    return m && m->is_number() ? m->get<double>() : def;
}
// Fractions pass is_number too, and get<int> cuts them toward zero: 2.7 reads as 2.
inline int Int(const nlohmann::json& j, std::string_view key, int def) {
    const auto* m = Member(j, key);
    return m && m->is_number() ? m->get<int>() : def;
}
inline bool Bool(const nlohmann::json& j, std::string_view key, bool def) {
    const auto* m = Member(j, key);
    return m && m->is_boolean() ? m->get<bool>() : def;
}
inline std::string String(const nlohmann::json& j, std::string_view key, std::string def) {
    const auto* m = Member(j, key);
    return m && m->is_string() ? m->get<std::string>() : def;
}

// Writes `out` only when it returns true. [1, 2] gives (1, 2, 0), and elements past the third are
// ignored.
inline bool ParseVector3(const nlohmann::json& v, Vector3& out) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>(), v.size() >= 3 && v[2].is_number() ? v[2].get<float>() : 0.0f};
        return true;
    }
    if (v.is_object() && v.contains("x") && v.contains("y")) {
        out = {v.value("x", 0.0f), v.value("y", 0.0f), v.value("z", 0.0f)};
        return true;
    }
    return false;
}
inline Vector3 Vec3(const nlohmann::json& j, std::string_view key, Vector3 def) {
    const auto* m = Member(j, key);
    Vector3 v;
    return m && ParseVector3(*m, v) ? v : def;
}
// Shares the three-component parser, so [1, 2, 3] is accepted and its third value dropped.
inline Vector2 Vec2(const nlohmann::json& j, std::string_view key, Vector2 def) {
    const auto* m = Member(j, key);
    Vector3 v;
    return m && ParseVector3(*m, v) ? Vector2{v.x, v.y} : def;
}

// "#RRGGBBAA" or "#RRGGBB"; false when the text is not of that form.
inline bool ParseHexColor(std::string_view s, Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255, so the six-digit form comes out opaque.
    uint8_t b[4] = {0, 0, 0, 255};
    // Each step turns the two digits after s[i] into one byte. "#FF8000" runs i = 0, 2, 4 and
    // fills 255, 128, 0; the eight-digit form adds i = 6 for alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        b[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // Reached only once every digit proved valid, so a failed parse leaves `out` as it was.
    out = Color::FromBytes(b[0], b[1], b[2], b[3]);
    return true;
}
inline Color ColorOf(const nlohmann::json& j, std::string_view key, Color def) {
    const auto* m = Member(j, key);
    if (!m) return def;
    Color c;
    if (m->is_string() && ParseHexColor(m->get<std::string>(), c)) return c;
    // Text that is not a hex colour fails this test as well and ends at `def`. Array values are
    // neither scaled nor clamped: [1, 0.5, 0] is taken as it stands, with alpha 1.
    if (m->is_array() && m->size() >= 3) {
        c = {(*m)[0].get<float>(), (*m)[1].get<float>(), (*m)[2].get<float>(),
             m->size() >= 4 ? (*m)[3].get<float>() : 1.0f};
        return c;
    }
    return def;
}

}  // namespace engine::jsonf
