/*
 * Gates ad requests, then records what came of them. A rewarded show parks the caller's callbacks
 * in members until the network reports the close; OnRewardedClosed then saves the count and
 * schedules the reward. An interstitial is counted as soon as the network accepts the show. Both
 * formats share one clock: m_interTime climbs in Update up to the interval, and a shown
 * interstitial or a delivered reward sets it back to zero.
 */
#include "ads/AdManager.h"

#include <fmt/format.h>

#include "ads/BundleSettings.h"
#include "ads/SDKBundle.h"
#include "core/LocalSave.h"
#include "platform/log/Log.h"
#include "platform/services/AdNetwork.h"
#include "platform/time/Time.h"
#include "platform/tween/DelayedCall.h"

namespace VormelGames {

namespace {
constexpr const char* kInterstitialPlacement = "Interstitial";

void Track(const std::string& name) { SDKBundle::TrackCustomEvent(name); }
}  // namespace

void AdManager::Awake() {
    SingletonMonoBehavior<AdManager>::Awake();
    // An instance already marked for destruction stops here, before it is set to outlive scene
    // loads.
    if (IsDestroyPending()) return;
    gameObject()->dontDestroyOnLoad = true;
    interstitialIntervalTime = BundleSettings::Load().interstitialIntervalTime;
    // The first interstitial of a run may show at once.
    m_interTime = interstitialIntervalTime;
}

void AdManager::Update() {
    if (m_interTime < interstitialIntervalTime) {
        m_interTime += engine::Time::deltaTime;
        // Capped so that the sum rests exactly on the interval: 59.95 + 0.1 gives 60, not 60.05.
        if (m_interTime > interstitialIntervalTime) m_interTime = interstitialIntervalTime;
    }
}

bool AdManager::InterstitialWaitElapsed() const {
    // The engine's timers allow 1e-5 s for frame times that do not add up exactly.
    return m_interTime + 1e-5 >= interstitialIntervalTime;
}

bool AdManager::IsRewardADReady() const { return engine::AdNetwork::Get().IsRewardedReady(); }

bool AdManager::IsInterstitialADReady() const { return engine::AdNetwork::Get().IsInterstitialReady(); }

bool AdManager::ThrottleNotLoad(std::optional<double>& lastSent) {
    const double now = engine::Time::unscaledTime;
    // An empty stamp passes at once. After an event at 10.0 s, a call at 14.9 is refused and
    // leaves the stamp alone; one at 15.0 passes.
    if (lastSent && now - *lastSent + 1e-5 < NOT_LOAD_EVENT_INTERVAL) return false;
    lastSent = now;
    return true;
}

void AdManager::ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack,
                             std::function<void()> failedCallBack) {
    const std::string name(_adName);
    Track("ad_" + name + "_Reward_BtnClick");
    if (!IsRewardADReady()) {
        // One stamp serves all ad names, so a click on another placement within the interval sends
        // neither event. No callback runs on this path.
        if (ThrottleNotLoad(m_lastRewardNotLoad)) {
            Track("ad_Total_Reward_Not_Load");
            Track("ad_" + name + "_Reward_Not_Load");
        }
        return;
    }
    // Stored before the show, so that the close handler finds them however soon it is called.
    m_doneCallBack = std::move(doneCallBack);
    m_failedCallBack = std::move(failedCallBack);
    Track("ad_" + name + "_Reward_Showed");
    engine::Ref<AdManager> self(this);
    const bool shown = engine::AdNetwork::Get().ShowRewarded(name, [self, name](bool rewarded) {
        if (AdManager* m = self.Get()) m->OnRewardedClosed(name, rewarded);
    });
    if (!shown) {
        Track("ad_" + name + "_Reward_FailedShow");
        m_doneCallBack = nullptr;
        // Moved out and the member cleared before the call, so that a callback which requests
        // another ad does not have its new callbacks wiped.
        auto failed = std::move(m_failedCallBack);
        m_failedCallBack = nullptr;
        if (failed) failed();
    }
}

void AdManager::OnRewardedClosed(const std::string& adName, bool rewarded) {
    // Both members are emptied before the early return, so an ad closed without a reward leaves
    // nothing behind for the next one.
    auto done = std::move(m_doneCallBack);
    m_doneCallBack = nullptr;
    m_failedCallBack = nullptr;
    if (!rewarded) return;
    const int count = RewardADCount() + 1;
    LocalSave::SetInt(PLAYER_AD_COUNT, count);
    Track("ad_" + adName + "_Reward_Done");
    CountMilestone("Reward", count);
    // The game's reward waits a moment so that it lands after the ad has gone.
    engine::Ref<AdManager> self(this);
    engine::DelayedCall(
        REWARD_CALLBACK_DELAY,
        [self, done = std::move(done)] {
            if (done) done();
            // Looked up only after the caller's code has run, since that may have destroyed the
            // manager.
            if (AdManager* m = self.Get()) m->RestartInterstitialWait();
        },
        false, AliveToken());
}

void AdManager::ShowInterstitialAD() {
    const bool removeAd = IsRemoveAD();
    if (removeAd || !InterstitialWaitElapsed()) {
        engine::Log::Info(
            fmt::format("【Skip Inter! IsRemoveAD_{0}:InterTime_{1}", removeAd ? "True" : "False", InterstitialTime()));
        return;
    }
    if (!IsInterstitialADReady()) {
        if (ThrottleNotLoad(m_lastInterNotLoad)) Track("ad_Total_Interstitial_Not_Load");
        return;
    }
    // A refused show leaves the count and the wait as they were, so the next call may try again at
    // once.
    if (!engine::AdNetwork::Get().ShowInterstitial(kInterstitialPlacement, [] {})) return;
    const int count = InterstitialADCount() + 1;
    LocalSave::SetInt(PLAYER_INTERSTITIAL_AD_COUNT, count);
    CountMilestone("Interstitial", count);
    RestartInterstitialWait();
}

// Matches exact counts: "Reward" with 5 sends "ad_Reward_Count_5", while 6 sends nothing.
void AdManager::CountMilestone(std::string_view format, int count) {
    switch (count) {
        case 1:
        case 5:
        case 10:
        case 15:
        case 20:
            SDKBundle::TrackSocialEvent(fmt::format("ad_{0}_Count_{1}", format, count));
            break;
        default:
            break;
    }
}

bool AdManager::IsRemoveAD() { return LocalSave::GetInt(REMOVE_NO_KEY, -1) == 1; }
void AdManager::SetRemoveAD(bool on) { LocalSave::SetInt(REMOVE_NO_KEY, on ? 1 : -1); }
int AdManager::RewardADCount() { return LocalSave::GetInt(PLAYER_AD_COUNT, 0); }
int AdManager::InterstitialADCount() { return LocalSave::GetInt(PLAYER_INTERSTITIAL_AD_COUNT, 0); }

}  // namespace VormelGames
