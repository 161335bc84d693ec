// The ad network the game's ad facade talks to. On a desktop there is no real
// mediation SDK, so this simulates one: rewarded and interstitial ads that
// load for a moment, then show as a full-screen overlay with a countdown.
//
// Modes:
//   Sim     an ad of each format becomes ready `loadSeconds` of unscaled time
//           after start, and again after each show has closed. Showing opens
//           the overlay (IsShowing); the countdown runs on unscaled time. The
//           player closes the overlay with Close(): once the countdown has run
//           out a rewarded ad grants its reward at that moment; closing before
//           that grants nothing. The overlay does not close by itself unless
//           SetAutoClose(true), which closes it (as a completed view) on the
//           frame the countdown runs out - for unattended headless sessions.
//   Always  always ready; a show completes at once, in the same call, with no
//           overlay (the scenario command "ads ready").
//   Never   never ready; shows are refused ("ads none").
// A refused show returns false and calls nothing. Only one ad shows at a time;
// while one shows, neither format is ready.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdMode { Sim, Always, Never };
enum class AdFormat { Rewarded, Interstitial };

// What happened, for analytics. Load events carry an empty placement.
enum class AdEventKind {
    RewardedLoaded,
    RewardedShown,
    RewardedGranted,   // the countdown completed and the overlay closed: reward given
    RewardedSkipped,   // closed before the countdown completed: no reward
    InterstitialLoaded,
    InterstitialShown,
    InterstitialClosed,
};

// "sim", "always" / "ready", "never" / "none" (any letter case); nothing otherwise.
std::optional<AdMode> ParseAdMode(std::string_view text);
// "sim", "always", "never".
std::string_view AdModeName(AdMode mode);
// "rewarded_loaded", "rewarded_shown", ... (stable names for logs and analytics).
std::string_view AdEventName(AdEventKind kind);

class AdNetwork {
public:
    using EventListener = std::function<void(AdEventKind, const std::string& placement)>;
    using ListenerId = std::uint32_t;

    static constexpr float kDefaultLoadSeconds = 2.0f;
    static constexpr float kDefaultRewardedSeconds = 5.0f;
    static constexpr float kDefaultInterstitialSeconds = 3.0f;

    static AdNetwork& Get();

    // Back to Sim with nothing loaded, no overlay (its callback is dropped),
    // no listeners and the default timings. Engine::Reset calls it.
    void Reset();

    // Switching mode leaves an open overlay to finish as it is. Switching to
    // Sim starts a fresh load of both formats.
    void SetMode(AdMode mode);
    AdMode mode() const { return mode_; }

    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;

    // `done(true)` when the reward is granted, `done(false)` when the ad was
    // closed early. Returns false (and never calls `done`) when no ad is ready.
    bool ShowRewarded(std::string placement, std::function<void(bool rewarded)> done);
    // `done()` when the ad has closed, however it closed. False when not ready.
    bool ShowInterstitial(std::string placement, std::function<void()> done);

    // Loads and the overlay countdown advance here (a frame system drives it).
    void Update(float unscaledDt);

    // The overlay, for the UI that draws it.
    bool IsShowing() const { return showing_.has_value(); }
    std::optional<AdFormat> ShowingFormat() const;
    // Placement of the ad on screen, empty when none.
    const std::string& ShowingPlacement() const;
    // Countdown seconds still to run (0 when none shows or it has run out).
    float SecondsLeft() const;
    // Whether closing now completes the view (the countdown has run out).
    bool CanClose() const;
    // Closes the overlay: a completed rewarded view grants the reward, an
    // early close grants nothing. Does nothing when no ad shows.
    void Close();

    // Listeners run in the order added, before the show's own callback.
    ListenerId OnEvent(EventListener listener);
    void RemoveListener(ListenerId id);

    // Timings (Sim). Defaults: 2 s load, 5 s rewarded and 3 s interstitial countdown.
    void SetLoadSeconds(float seconds) { loadSeconds_ = seconds; }
    void SetCountdownSeconds(AdFormat format, float seconds);
    void SetAutoClose(bool on) { autoClose_ = on; }
    bool autoClose() const { return autoClose_; }

private:
    AdNetwork() = default;

    struct Loader {
        float elapsed = 0.0f;
        bool loaded = false;
        void Restart() {
            elapsed = 0.0f;
            loaded = false;
        }
    };
    struct Showing {
        AdFormat format = AdFormat::Rewarded;
        std::string placement;
        float left = 0.0f;
        std::function<void(bool)> rewardedDone;
        std::function<void()> interstitialDone;
    };

    Loader& LoaderOf(AdFormat f) { return f == AdFormat::Rewarded ? rewarded_ : interstitial_; }
    const Loader& LoaderOf(AdFormat f) const { return f == AdFormat::Rewarded ? rewarded_ : interstitial_; }
    bool IsReady(AdFormat f) const;
    void AdvanceLoad(AdFormat f, float dt);
    void Emit(AdEventKind kind, const std::string& placement);

    AdMode mode_ = AdMode::Sim;
    Loader rewarded_;
    Loader interstitial_;
    std::optional<Showing> showing_;
    float loadSeconds_ = kDefaultLoadSeconds;
    float rewardedSeconds_ = kDefaultRewardedSeconds;
    float interstitialSeconds_ = kDefaultInterstitialSeconds;
    bool autoClose_ = false;

    struct Listener {
        ListenerId id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
};

}  // namespace engine
