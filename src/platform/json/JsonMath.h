// JSON form of the engine's math values inside saved records: vectors as
// {"x","y","z"} / {"x","y"}, colours as {"r","g","b","a"}, and floats written
// as short as possible while always reading back to the identical float32.
// (Prefab and layout fields use the array forms of JsonFields.h instead.)
#pragma once
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::jsonrec {

// The two document types records are written with: ordered_json keeps the
// members in declaration order, plain json sorts them.
template <class J>
concept BasicJson = std::is_same_v<J, nlohmann::json> || std::is_same_v<J, nlohmann::ordered_json>;

// The number to store for `f`. JSON numbers are doubles here; storing the
// double nearest to f's shortest decimal ("0.1" rather than
// "0.10000000149011612") keeps saves small, and the value is checked to read
// back to exactly f (same bits, so -0 stays -0) — otherwise f itself is
// stored, which always reads back. (Of all floats only ±7.038531e-26 need
// that: their short text read as a double rounds to the neighbouring float.) Non-finite values have no JSON form and
// are written as null.
double FloatToNumber(float f);

// Nearest float to `d`; beyond the float range gives infinity (a plain cast
// would be undefined there).
float DoubleToFloat(double d);

template <BasicJson J>
[[noreturn]] void ThrowType(const J& j, const char* wanted) {
    throw nlohmann::json::type_error::create(302, std::string("type must be ") + wanted + ", but is " + j.type_name(),
                                             &j);
}

// A JSON number as float; a non-number throws nlohmann's type_error.
template <BasicJson J>
float NumberToFloat(const J& j) {
    if (!j.is_number()) ThrowType(j, "number");
    return DoubleToFloat(j.template get<double>());
}

// Reads member `key` into `out` when present; a missing member keeps `out`.
template <BasicJson J>
void ReadFloatMember(const J& j, const char* key, float& out) {
    if (auto it = j.find(key); it != j.end()) out = NumberToFloat(*it);
}

}  // namespace engine::jsonrec

namespace engine {

template <jsonrec::BasicJson J>
void to_json(J& j, const Vector3& v) {
    j = J::object();
    j["x"] = jsonrec::FloatToNumber(v.x);
    j["y"] = jsonrec::FloatToNumber(v.y);
    j["z"] = jsonrec::FloatToNumber(v.z);
}
// Missing members keep their value; a non-object or non-number throws.
template <jsonrec::BasicJson J>
void from_json(const J& j, Vector3& v) {
    if (!j.is_object()) jsonrec::ThrowType(j, "object");
    jsonrec::ReadFloatMember(j, "x", v.x);
    jsonrec::ReadFloatMember(j, "y", v.y);
    jsonrec::ReadFloatMember(j, "z", v.z);
}

template <jsonrec::BasicJson J>
void to_json(J& j, const Vector2& v) {
    j = J::object();
    j["x"] = jsonrec::FloatToNumber(v.x);
    j["y"] = jsonrec::FloatToNumber(v.y);
}
template <jsonrec::BasicJson J>
void from_json(const J& j, Vector2& v) {
    if (!j.is_object()) jsonrec::ThrowType(j, "object");
    jsonrec::ReadFloatMember(j, "x", v.x);
    jsonrec::ReadFloatMember(j, "y", v.y);
}

template <jsonrec::BasicJson J>
void to_json(J& j, const Color& c) {
    j = J::object();
    j["r"] = jsonrec::FloatToNumber(c.r);
    j["g"] = jsonrec::FloatToNumber(c.g);
    j["b"] = jsonrec::FloatToNumber(c.b);
    j["a"] = jsonrec::FloatToNumber(c.a);
}
template <jsonrec::BasicJson J>
void from_json(const J& j, Color& c) {
    if (!j.is_object()) jsonrec::ThrowType(j, "object");
    jsonrec::ReadFloatMember(j, "r", c.r);
    jsonrec::ReadFloatMember(j, "g", c.g);
    jsonrec::ReadFloatMember(j, "b", c.b);
    jsonrec::ReadFloatMember(j, "a", c.a);
}

}  // namespace engine
