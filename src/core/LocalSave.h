// The game's typed front over the preference store: booleans as 0/1
// integers, keys from any value's text form, and lists as one JSON string
// {"target":[...]}. Every call acts on the store at once; the store writes
// to disk at the end of the frame.
#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/EnumName.h"
#include "platform/prefs/PreferenceStore.h"

// A list stored as {"target":[...]}.
template <class T>
struct Serialization {
    std::vector<T> target;
    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}
    std::vector<T> ToList() const { return target; }
};

class LocalSave {
public:
    // The store the game runs on (set once at start-up; tests set an in-memory one).
    static void SetStore(engine::PreferenceStore* store) { store_ = store; }
    static engine::PreferenceStore* Store() { return store_; }

    static void DeleteAll() { S().DeleteAll(); }
    static bool HasKey(std::string_view key) { return S().HasKey(key); }

    static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return S().GetFloat(key).value_or(defaultValue); }
    static int GetInt(std::string_view key, int defaultValue = 0) { return S().GetInt(key).value_or(defaultValue); }
    static std::string GetString(std::string_view key, std::string defaultValue = "") {
        auto v = S().GetString(key);
        return v ? *v : defaultValue;
    }
    // The saved text itself, without a copy; valid until the next write or
    // delete of any key.
    static std::string_view GetStringView(std::string_view key, std::string_view defaultValue = {}) {
        const engine::PrefValue* v = S().Find(key);
        return v != nullptr && v->kind == engine::PrefKind::String ? std::string_view(v->s) : defaultValue;
    }
    static bool GetBool(std::string_view key, bool defaultValue = false) { return GetInt(key, defaultValue ? 1 : 0) == 1; }

    static void SetFloat(std::string_view key, float value) { S().SetFloat(key, value); }
    static void SetInt(std::string_view key, int value) { S().SetInt(key, value); }
    static void SetString(std::string_view key, std::string_view value) { S().SetString(key, value); }
    // Room for a key play writes later, made now (the key stays unsaved until written).
    static void ReserveKey(std::string_view key) { S().ReserveKey(key); }
    static void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

    // Keys from values: an enumeration value's name, a number's decimal text.
    template <class V>
        requires(!std::convertible_to<V, std::string_view>)
    static int GetInt(const V& obj, int defaultValue = 0) {
        return GetInt(KeyText(obj), defaultValue);
    }
    template <class V>
        requires(!std::convertible_to<V, std::string_view>)
    static void SetInt(const V& obj, int value) {
        SetInt(KeyText(obj), value);
    }

    template <class T>
    static void SetList(std::string_view key, const std::vector<T>& list) {
        nlohmann::ordered_json j;
        j["target"] = nlohmann::ordered_json::array();
        for (const T& item : list) j["target"].push_back(nlohmann::ordered_json(item));
        SetString(key, j.dump());
    }
    // Missing or empty text gives an empty list; text that is not valid JSON
    // for the record throws nlohmann::json::exception (the caller recovers).
    template <class T>
    static std::vector<T> GetList(std::string_view key) {
        const std::string text = GetString(key, "");
        if (text.empty()) return {};
        const auto j = nlohmann::ordered_json::parse(text);
        std::vector<T> out;
        for (const auto& item : j.at("target")) out.push_back(item.template get<T>());
        return out;
    }

    template <class V>
    static std::string KeyText(const V& obj) {
        if constexpr (std::is_enum_v<V>)
            return std::string(EnumName(obj));
        else if constexpr (std::is_arithmetic_v<V>)
            return fmt::format("{}", obj);
        else
            return std::string(obj);
    }

private:
    static engine::PreferenceStore& S();
    static inline engine::PreferenceStore* store_ = nullptr;
};
