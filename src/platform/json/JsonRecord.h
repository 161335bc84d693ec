// Saved records as JSON objects whose members keep the record's declaration
// order. Declare a record's stored fields once, next to the type and in the
// same namespace (the functions are found by argument-dependent lookup):
//
//     struct RouteRecord { std::vector<Vector3> points; int areaIndex = 0; };
//     AR_JSON_RECORD(RouteRecord, points, areaIndex)
//
//     nlohmann::ordered_json j = record;      // {"points":[...],"areaIndex":0}
//     auto r = nlohmann::ordered_json::parse(text).get<RouteRecord>();
//
// Writing with nlohmann::ordered_json keeps the field order (plain
// nlohmann::json sorts members by name). Float fields and the math types of
// JsonMath.h are written so that they read back to the identical float.
// Reading is lenient about members that are missing (the field keeps its
// default) and strict about the rest: malformed text throws parse_error, a
// member of the wrong type throws type_error — the caller decides how to
// recover.
#pragma once
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/json/JsonMath.h"

namespace engine::jsonrec {

template <BasicJson J, class T>
void PutMember(J& j, const char* key, const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        j[key] = FloatToNumber(value);
    } else {
        j[key] = value;
    }
}

template <BasicJson J, class T>
void GetMember(const J& j, const char* key, T& value) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, float>) {
        value = NumberToFloat(*it);
    } else {
        it->get_to(value);
    }
}

template <BasicJson J>
void RequireObject(const J& j) {
    if (!j.is_object()) ThrowType(j, "object");
}

}  // namespace engine::jsonrec

#define AR_JSON_RECORD_PUT_(field) ::engine::jsonrec::PutMember(ar_json, #field, ar_record.field);
#define AR_JSON_RECORD_GET_(field) ::engine::jsonrec::GetMember(ar_json, #field, ar_record.field);

// to_json / from_json for `Type` over the listed fields, in that order.
#define AR_JSON_RECORD(Type, ...)                                                             \
    template <::engine::jsonrec::BasicJson ArJson>                                            \
    void to_json(ArJson& ar_json, const Type& ar_record) {                                    \
        ar_json = ArJson::object();                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(AR_JSON_RECORD_PUT_, __VA_ARGS__))           \
    }                                                                                         \
    template <::engine::jsonrec::BasicJson ArJson>                                            \
    void from_json(const ArJson& ar_json, Type& ar_record) {                                  \
        ::engine::jsonrec::RequireObject(ar_json);                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(AR_JSON_RECORD_GET_, __VA_ARGS__))           \
    }
