/*
 * Simulates an ad service as a small state machine driven by Update(). In Sim mode each format's
 * loader gathers time until its ad is ready, a show uses that ad up and fills showing_, and
 * Close() empties it and reports the result. showing_ also decides what a frame does: while it is
 * set only the countdown runs, and loading goes on only when it is empty. Listeners hear of these
 * steps through Emit(), ahead of the caller's own callback.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {
// Frame times summed in floats fall a hair short of round totals (20 x 0.1 s).
constexpr float kTimeSlack = 1e-4f;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lives as long as the program, so ShowingPlacement() can return a reference to it when nothing
// shows.
const std::string kNoPlacement;
}  // namespace

std::optional<AdMode> ParseAdMode(std::string_view text) {
    const std::string t = Lower(text);
    if (t == "sim") return AdMode::Sim;
    if (t == "always" || t == "ready") return AdMode::Always;
    if (t == "never" || t == "none") return AdMode::Never;
    return std::nullopt;
}

std::string_view AdModeName(AdMode mode) {
    switch (mode) {
    case AdMode::Sim: return "sim";
    case AdMode::Always: return "always";
    case AdMode::Never: return "never";
    }
    return "sim";
}

std::string_view AdEventName(AdEventKind kind) {
    switch (kind) {
    case AdEventKind::RewardedLoaded: return "rewarded_loaded";
    case AdEventKind::RewardedShown: return "rewarded_shown";
    case AdEventKind::RewardedGranted: return "rewarded_granted";
    case AdEventKind::RewardedSkipped: return "rewarded_skipped";
    case AdEventKind::InterstitialLoaded: return "interstitial_loaded";
    case AdEventKind::InterstitialShown: return "interstitial_shown";
    case AdEventKind::InterstitialClosed: return "interstitial_closed";
    }
    return "unknown";
}

AdNetwork& AdNetwork::Get() {
    static AdNetwork network;
    return network;
}

// nextListenerId_ is not rewound, so an id handed out before the reset does not match a listener
// added afterwards.
void AdNetwork::Reset() {
    mode_ = AdMode::Sim;
    rewarded_.Restart();
    interstitial_.Restart();
    showing_.reset();
    loadSeconds_ = kDefaultLoadSeconds;
    rewardedSeconds_ = kDefaultRewardedSeconds;
    interstitialSeconds_ = kDefaultInterstitialSeconds;
    autoClose_ = false;
    listeners_.clear();
}

void AdNetwork::SetMode(AdMode mode) {
    // Setting Sim while already in Sim leaves a running load alone instead of starting it over.
    if (mode == mode_) return;
    mode_ = mode;
    if (mode_ == AdMode::Sim) {
        rewarded_.Restart();
        interstitial_.Restart();
    }
}

void AdNetwork::SetCountdownSeconds(AdFormat format, float seconds) {
    (format == AdFormat::Rewarded ? rewardedSeconds_ : interstitialSeconds_) = seconds;
}

bool AdNetwork::IsReady(AdFormat f) const {
    // Tested before the mode, so even Always refuses while an overlay opened in Sim is still up.
    if (showing_) return false;
    switch (mode_) {
    case AdMode::Always: return true;
    case AdMode::Never: return false;
    case AdMode::Sim: return LoaderOf(f).loaded;
    }
    return false;
}

bool AdNetwork::IsRewardedReady() const { return IsReady(AdFormat::Rewarded); }
bool AdNetwork::IsInterstitialReady() const { return IsReady(AdFormat::Interstitial); }

bool AdNetwork::ShowRewarded(std::string placement, std::function<void(bool)> done) {
    if (!IsReady(AdFormat::Rewarded)) return false;
    // Nothing goes into showing_ on this path, so there is no overlay to close, and done has
    // already run when the call returns.
    if (mode_ == AdMode::Always) {
        Emit(AdEventKind::RewardedShown, placement);
        Emit(AdEventKind::RewardedGranted, placement);
        if (done) done(true);
        return true;
    }
    rewarded_.Restart();  // the loaded ad is used up; the next load starts after the close
    // The countdown length is copied here, so a later SetCountdownSeconds() affects only the next
    // show. showing_ is filled before the event goes out, so listeners already see the overlay.
    showing_ = Showing{AdFormat::Rewarded, std::move(placement), rewardedSeconds_, std::move(done), {}};
    Emit(AdEventKind::RewardedShown, showing_->placement);
    return true;
}

bool AdNetwork::ShowInterstitial(std::string placement, std::function<void()> done) {
    if (!IsReady(AdFormat::Interstitial)) return false;
    if (mode_ == AdMode::Always) {
        Emit(AdEventKind::InterstitialShown, placement);
        Emit(AdEventKind::InterstitialClosed, placement);
        if (done) done();
        return true;
    }
    // Only this format's loader restarts; a rewarded ad that has loaded stays loaded and is ready
    // again after the close.
    interstitial_.Restart();
    showing_ = Showing{AdFormat::Interstitial, std::move(placement), interstitialSeconds_, {}, std::move(done)};
    Emit(AdEventKind::InterstitialShown, showing_->placement);
    return true;
}

void AdNetwork::AdvanceLoad(AdFormat f, float dt) {
    Loader& l = LoaderOf(f);
    // Keeps the loaded event to one per load, since Update() comes here every frame in Sim while
    // no ad shows.
    if (l.loaded) return;
    l.elapsed += dt;
    // With the default 2 s, an elapsed sum of 1.99995 already counts as loaded.
    if (l.elapsed + kTimeSlack >= loadSeconds_) {
        l.loaded = true;
        Emit(f == AdFormat::Rewarded ? AdEventKind::RewardedLoaded : AdEventKind::InterstitialLoaded, kNoPlacement);
    }
}

void AdNetwork::Update(float unscaledDt) {
    // A negative step would otherwise lengthen the countdown or undo loading time.
    const float dt = std::max(0.0f, unscaledDt);
    // Comes before the mode test, so an overlay opened in Sim still counts down after a switch to
    // another mode.
    if (showing_) {
        // Loading waits while an ad is on screen: the network fetches the next
        // one only once the current view is over.
        showing_->left -= dt;
        // Snapped to exactly zero because CanClose() compares without slack: 0.00005 s left counts
        // as run out.
        if (showing_->left <= kTimeSlack) showing_->left = 0.0f;
        if (autoClose_ && CanClose()) Close();
        // The frame that auto-closes an ad adds no loading time; that resumes with the next
        // Update().
        return;
    }
    if (mode_ != AdMode::Sim) return;
    AdvanceLoad(AdFormat::Rewarded, dt);
    AdvanceLoad(AdFormat::Interstitial, dt);
}

std::optional<AdFormat> AdNetwork::ShowingFormat() const {
    if (!showing_) return std::nullopt;
    return showing_->format;
}

const std::string& AdNetwork::ShowingPlacement() const { return showing_ ? showing_->placement : kNoPlacement; }

float AdNetwork::SecondsLeft() const { return showing_ ? showing_->left : 0.0f; }

bool AdNetwork::CanClose() const { return showing_ && showing_->left <= 0.0f; }

void AdNetwork::Close() {
    if (!showing_) return;
    // Has to be read before showing_ is emptied, because CanClose() is false without an overlay
    // and a finished view would be reported as skipped.
    const bool completed = CanClose();
    // Taken out first so that a callback may show the next ad.
    Showing s = std::move(*showing_);
    showing_.reset();
    if (s.format == AdFormat::Rewarded) {
        Emit(completed ? AdEventKind::RewardedGranted : AdEventKind::RewardedSkipped, s.placement);
        if (s.rewardedDone) s.rewardedDone(completed);
    } else {
        Emit(AdEventKind::InterstitialClosed, s.placement);
        if (s.interstitialDone) s.interstitialDone();
    }
}

// The returned id is the handle for RemoveListener(). An empty function is accepted too; Emit()
// passes over it.
AdNetwork::ListenerId AdNetwork::OnEvent(EventListener listener) {
    const ListenerId id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void AdNetwork::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AdNetwork::Emit(AdEventKind kind, const std::string& placement) {
    // A copy, so a listener may add or remove listeners (effective next event).
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
        if (l.fn) l.fn(kind, placement);
}

}  // namespace engine
