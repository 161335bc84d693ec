// Ad facade tests: a fresh game process with the ad components registered,
// and the analytics events read back from the sink.
#pragma once
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdsComponents.h"
#include "core/CoreFixture.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"

namespace adstest {

struct AdsFixture : CoreFixture {
    void SetUp() override {
        CoreFixture::SetUp();
        RegisterAdsComponents();
    }
    static VormelGames::AdManager& Ads() { return *VormelGames::AdManager::Instance(); }
    static engine::AdNetwork& Net() { return engine::AdNetwork::Get(); }
    // Event names in the order sent: the analytics SDK's design events, or those of `sdk`.
    static std::vector<std::string> Events(const std::string& sdk = "") {
        std::vector<std::string> out;
        for (const auto& e : engine::AnalyticsSink::Get().Recent()) {
            const auto& p = e["params"];
            const std::string from = p.contains("sdk") ? p["sdk"].get<std::string>() : "";
            if (from == sdk) out.push_back(e["event"].get<std::string>());
        }
        return out;
    }
    static void ClearEvents() { engine::AnalyticsSink::Get().Reset(); }
};

}  // namespace adstest
