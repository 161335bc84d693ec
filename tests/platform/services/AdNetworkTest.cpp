/*
 * Drives the ad network singleton through its Sim, Always and Never modes and checks readiness,
 * return values, callbacks and emitted events. The fixture resets the engine before and after a
 * test, records events in order through a listener, and lets time pass by stepping the real frame
 * loop. The Sim tests follow one cycle: a two-second load, a show, a countdown, a close that
 * settles the callback, then a fresh load for the format just used. Mode, loads and overlay live
 * in shared state, so the last test checks that an engine reset puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServicesModule.h"
#include "platform/time/Time.h"

using namespace engine;

namespace {

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallServicesModule();
        Engine::Get().Reset();
        // The listener captures this fixture, so it must not be called once the fixture is gone.
        // It is added after the reset, so the recorded list starts from a fresh network.
        ads().OnEvent([this](AdEventKind k, const std::string& placement) { events.emplace_back(k, placement); });
    }
    void TearDown() override { Engine::Get().Reset(); }

    static AdNetwork& ads() { return AdNetwork::Get(); }
    // Frames of 0.1 s through the real frame loop, so the registered system drives the network.
    static void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one: Run(1.9f) takes 19 steps.
        for (int i = 0, n = static_cast<int>(seconds * 10.0f + 0.5f); i < n; ++i) Engine::Get().Step(0.1f);
    }
    int Count(AdEventKind k) const {
        int n = 0;
        for (auto& e : events) n += e.first == k;
        return n;
    }

    std::vector<std::pair<AdEventKind, std::string>> events;
};

TEST(AdModeText, ParsesNamesAndScenarioWords) {
    // Several words map to one mode, and an upper-case word is accepted too. Empty or unknown text
    // gives nullopt instead of a default mode, so the caller can tell bad input from a choice.
    const std::vector<std::pair<std::string, std::optional<AdMode>>> cases = {
        {"sim", AdMode::Sim},     {"always", AdMode::Always}, {"ready", AdMode::Always}, {"READY", AdMode::Always},
        {"never", AdMode::Never}, {"none", AdMode::Never},    {"", std::nullopt},        {"sometimes", std::nullopt},
    };
    for (const auto& [text, mode] : cases) EXPECT_EQ(ParseAdMode(text), mode) << text;
    // Round trip: the name printed for a mode must parse back to that same mode.
    for (AdMode m : {AdMode::Sim, AdMode::Always, AdMode::Never}) EXPECT_EQ(ParseAdMode(AdModeName(m)), m);
}

TEST_F(AdNetworkTest, AlwaysGrantsInTheSameCallWithoutOverlay) {
    ads().SetMode(AdMode::Always);
    ASSERT_TRUE(ads().IsRewardedReady());
    ASSERT_TRUE(ads().IsInterstitialReady());

    std::vector<bool> results;
    EXPECT_TRUE(ads().ShowRewarded("LevelUp", [&](bool r) { results.push_back(r); }));
    // No frame is stepped between the show and this check, so the callback must have run before
    // ShowRewarded returned.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(ads().IsShowing());

    int closed = 0;
    EXPECT_TRUE(ads().ShowInterstitial("Unlock", [&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    // Still ready for the next one, at once.
    EXPECT_TRUE(ads().IsRewardedReady());

    // Comparing the whole list checks order as well as content. It also shows that Always makes
    // ads ready without emitting any Loaded event.
    const std::vector<std::pair<AdEventKind, std::string>> expected = {
        {AdEventKind::RewardedShown, "LevelUp"},
        {AdEventKind::RewardedGranted, "LevelUp"},
        {AdEventKind::InterstitialShown, "Unlock"},
        {AdEventKind::InterstitialClosed, "Unlock"},
    };
    EXPECT_EQ(events, expected);
}

TEST_F(AdNetworkTest, NeverIsNeverReadyAndRefusesWithoutCallback) {
    ads().SetMode(AdMode::Never);
    // Ten seconds is five times the Sim load time, so readiness that stays false here is not just
    // a load still under way.
    Run(10.0f);
    EXPECT_FALSE(ads().IsRewardedReady());
    EXPECT_FALSE(ads().IsInterstitialReady());
    bool called = false;
    // The false return is the one signal of a refusal. Code that waits for the callback would wait
    // forever.
    EXPECT_FALSE(ads().ShowRewarded("Spin", [&](bool) { called = true; }));
    EXPECT_FALSE(ads().ShowInterstitial("Unlock", [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_TRUE(events.empty());
}

TEST_F(AdNetworkTest, SimLoadsAfterTwoSecondsOfUnscaledTime) {
    ASSERT_EQ(ads().mode(), AdMode::Sim);
    Time::timeScale = 0.0f;  // a paused game still loads ads
    // Nineteen frames leave the two-second load one frame short; the next Run(0.1f) completes it.
    Run(1.9f);
    EXPECT_FALSE(ads().IsRewardedReady());
    EXPECT_FALSE(ads().ShowRewarded("Offline", [](bool) {}));
    Run(0.1f);
    EXPECT_TRUE(ads().IsRewardedReady());
    EXPECT_TRUE(ads().IsInterstitialReady());
    // Five seconds have now passed in total, enough for a second load. The counts stay at 1
    // because a loaded ad waits to be shown and is not loaded again.
    Run(3.0f);
    EXPECT_EQ(Count(AdEventKind::RewardedLoaded), 1);
    EXPECT_EQ(Count(AdEventKind::InterstitialLoaded), 1);
}

TEST_F(AdNetworkTest, SimEarlyCloseGrantsNothingAndReloads) {
    Run(2.0f);
    std::vector<bool> results;
    ASSERT_TRUE(ads().ShowRewarded("Prestige", [&](bool r) { results.push_back(r); }));
    EXPECT_TRUE(ads().IsShowing());
    EXPECT_EQ(ads().ShowingFormat(), AdFormat::Rewarded);
    EXPECT_EQ(ads().ShowingPlacement(), "Prestige");
    EXPECT_FLOAT_EQ(ads().SecondsLeft(), 5.0f);
    // One ad at a time.
    EXPECT_FALSE(ads().IsInterstitialReady());
    // This callback writes to the same vector as the first one, so the single entry expected after
    // Close also proves that the refused call never ran its callback.
    EXPECT_FALSE(ads().ShowRewarded("Spin", [&](bool r) { results.push_back(r); }));

    Run(3.0f);
    // 5 s minus thirty frames of 0.1 s leaves 2 s; the tolerance covers the rounding that builds
    // up over the frames.
    EXPECT_NEAR(ads().SecondsLeft(), 2.0f, 1e-3f);
    EXPECT_FALSE(ads().CanClose());
    // CanClose reports whether the countdown has ended, but it does not block Close. Closing now
    // is allowed and settles the view as skipped, with false.
    ads().Close();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_EQ(Count(AdEventKind::RewardedSkipped), 1);
    EXPECT_EQ(Count(AdEventKind::RewardedGranted), 0);

    // The next rewarded ad loads afresh; the interstitial kept its load.
    EXPECT_FALSE(ads().IsRewardedReady());
    EXPECT_TRUE(ads().IsInterstitialReady());
    Run(2.0f);
    EXPECT_TRUE(ads().IsRewardedReady());
}

TEST_F(AdNetworkTest, SimCompletedViewGrantsOnceWhenClosed) {
    Run(2.0f);
    std::vector<bool> results;
    ASSERT_TRUE(ads().ShowRewarded("Offline", [&](bool r) { results.push_back(r); }));
    Time::timeScale = 0.0f;  // the countdown runs on unscaled time
    Run(5.0f);
    EXPECT_TRUE(ads().CanClose());
    // A float comparison with zero leaves almost no slack, so rounding left over from fifty frames
    // must not show up in the remaining time.
    EXPECT_FLOAT_EQ(ads().SecondsLeft(), 0.0f);
    // The overlay waits for the player.
    Run(1.0f);
    EXPECT_TRUE(ads().IsShowing());
    EXPECT_TRUE(results.empty());

    ads().Close();
    // The second Close must do nothing, and the extra second of frames gives a late duplicate
    // grant the chance to show up.
    ads().Close();
    Run(1.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Count(AdEventKind::RewardedGranted), 1);
}

TEST_F(AdNetworkTest, SimAutoCloseGrantsWhenCountdownEnds) {
    ads().SetAutoClose(true);
    Run(2.0f);
    std::vector<bool> results;
    ASSERT_TRUE(ads().ShowRewarded("Spin", [&](bool r) { results.push_back(r); }));
    // 49 of the 50 countdown frames: the reward is still pending, and the next frame both grants
    // it and removes the overlay.
    Run(4.9f);
    EXPECT_TRUE(results.empty());
    Run(0.1f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(ads().IsShowing());
}

TEST_F(AdNetworkTest, SimInterstitialCallsDoneHoweverClosed) {
    Run(2.0f);
    int closed = 0;
    ASSERT_TRUE(ads().ShowInterstitial("LevelUp", [&] { ++closed; }));
    EXPECT_EQ(ads().ShowingFormat(), AdFormat::Interstitial);
    EXPECT_FALSE(ads().IsRewardedReady());
    Run(1.0f);
    ads().Close();  // before its countdown
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Count(AdEventKind::InterstitialClosed), 1);
    // The rewarded ad was held back just while the overlay was up. Its load survived, whereas the
    // interstitial's was used up.
    EXPECT_TRUE(ads().IsRewardedReady());
    EXPECT_FALSE(ads().IsInterstitialReady());
}

TEST_F(AdNetworkTest, ResetDropsOverlayWithoutCallingBack) {
    Run(2.0f);
    bool called = false;
    ASSERT_TRUE(ads().ShowRewarded("Spin", [&](bool) { called = true; }));
    // Leaving Sim first gives the mode check below something to prove: Reset has to restore Sim,
    // not merely find it there.
    ads().SetMode(AdMode::Always);
    Engine::Get().Reset();
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_EQ(ads().mode(), AdMode::Sim);
    EXPECT_FALSE(ads().IsRewardedReady());
}

}  // namespace
