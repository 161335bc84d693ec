// The game's one door to advertising: rewarded and interstitial ads through
// the ad network, with the analytics events, saved ad counters, the
// remove-ads flag and the wait between interstitials. A scene component that
// survives scene loads; AdManager::Instance() creates it on first use.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/SingletonMonoBehavior.h"

namespace VormelGames {

class AdManager : public SingletonMonoBehavior<AdManager> {
    AR_COMPONENT(AdManager)
public:
    static constexpr std::string_view PLAYER_AD_COUNT = "PLAYER_AD_COUNT";
    static constexpr std::string_view PLAYER_INTERSTITIAL_AD_COUNT = "PLAYER_INTERSTITIAL_AD_COUNT";
    static constexpr std::string_view REMOVE_NO_KEY = "REMOVE_NO_KEY";
    // The not-loaded events are sent at most once per this many seconds.
    static constexpr double NOT_LOAD_EVENT_INTERVAL = 5.0;
    // Seconds between a granted reward and the game's reward callback.
    static constexpr float REWARD_CALLBACK_DELAY = 0.1f;

    // Seconds of game time between interstitials (from Settings/bundle.json).
    float interstitialIntervalTime = 60.0f;

    void Awake() override;
    // Counts the interstitial wait on frame time.
    void Update() override;

    bool IsRewardADReady() const;
    // `doneCallBack` runs once, 0.1 s after the reward is granted; an ad
    // closed early calls nothing; `failedCallBack` runs when a loaded ad
    // fails to show.
    void ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack,
                      std::function<void()> failedCallBack = nullptr);

    bool IsInterstitialADReady() const;
    void ShowInterstitialAD();

    // Saved under REMOVE_NO_KEY: 1 on, -1 off (the default).
    static bool IsRemoveAD();
    static void SetRemoveAD(bool on);
    static int RewardADCount();
    static int InterstitialADCount();

    // The wait has run its course: an interstitial may show.
    bool InterstitialWaitElapsed() const;
    float InterstitialTime() const { return static_cast<float>(m_interTime); }

private:
    void OnRewardedClosed(const std::string& adName, bool rewarded);
    void RestartInterstitialWait() { m_interTime = 0.0; }
    // True (and the clock stamped) when a not-loaded event may go out now.
    static bool ThrottleNotLoad(std::optional<double>& lastSent);
    static void CountMilestone(std::string_view format, int count);

    // Summed in double: 600 frames of 0.1 s must make the full minute.
    double m_interTime = 0.0;
    std::optional<double> m_lastRewardNotLoad;
    std::optional<double> m_lastInterNotLoad;
    std::function<void()> m_doneCallBack;
    std::function<void()> m_failedCallBack;
};

}  // namespace VormelGames
