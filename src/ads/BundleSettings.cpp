/*
 * Reads the interstitial interval over a struct of defaults, so each early return is usable. Load
 * keeps no copy and reads the resource again on every call.
 */
#include "ads/BundleSettings.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

BundleSettings BundleSettings::Load() {
    BundleSettings s;
    const auto text = engine::Resources::LoadText("Settings/bundle.json");
    if (!text) {
        engine::Log::Warning("Settings/bundle.json is missing; the ad bundle runs on its defaults");
        return s;
    }
    // With exceptions off, malformed text gives a discarded value, which also fails the object
    // test.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("Settings/bundle.json is not a JSON object; the ad bundle runs on its defaults");
        return s;
    }
    s.interstitialIntervalTime = engine::jsonf::Float(j, "interstitialIntervalTime", s.interstitialIntervalTime);
    return s;
}
