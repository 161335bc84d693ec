// Settings of the ad and analytics bundle, read once from the resource
// "Settings/bundle.json": {"interstitialIntervalTime": 60}. A missing or
// broken file keeps the defaults (and says so in the log).
#pragma once

struct BundleSettings {
    // Seconds of game time that must pass between two interstitials, and
    // after a rewarded ad's reward before the next interstitial.
    float interstitialIntervalTime = 60.0f;

    static BundleSettings Load();
};
