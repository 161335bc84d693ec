/*
 * Drives the ad facade against the simulated ad network and checks what it leaves behind:
 * analytics events, saved counters, log lines and reward callbacks. Most tests pick a network
 * mode, show ads through Ads() and move time on with Frames, since rewards, event limits and the
 * interstitial wait all depend on elapsed time. Frames with one argument steps 1/60 s; the second
 * argument sets another step. In Always mode a rewarded ad is done within the show call, while the
 * early-close test keeps one on screen.
 */
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/SDKBundle.h"
#include "core/LocalSave.h"
#include "platform/time/Time.h"

namespace adstest {
namespace {

using VormelGames::AdManager;
using Strings = std::vector<std::string>;

// `rewards` serves three checks: whether an ad is ready, how often the callback runs and what the
// saved counter reads.
TEST_F(AdsFixture, RewardedAdReadyOrNot) {
    struct Case {
        engine::AdMode mode;
        Strings events;
        int rewards;
    };
    const Case cases[] = {
        {engine::AdMode::Always, {"ad_LevelUp_Reward_BtnClick", "ad_LevelUp_Reward_Showed", "ad_LevelUp_Reward_Done"}, 1},
        {engine::AdMode::Never,
         {"ad_LevelUp_Reward_BtnClick", "ad_Total_Reward_Not_Load", "ad_LevelUp_Reward_Not_Load"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::AdModeName(c.mode));
        // Each case needs its own fresh process, so the fixture is torn down and set up by hand.
        // The pairs stay balanced, because the framework's SetUp ran before the body and its
        // TearDown follows it.
        TearDown();
        SetUp();
        // The ad counter is a saved value: without this the 1 left by the Always case could show
        // up in the Never case, which expects 0.
        LocalSave::DeleteAll();
        Net().SetMode(c.mode);
        EXPECT_EQ(Ads().IsRewardADReady(), c.rewards == 1);
        int rewards = 0;
        Ads().ShowRewardAD("LevelUp", [&] { ++rewards; });
        // Half a second, well past the 0.1 s delay before the callback.
        Frames(30);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT), c.rewards);
    }
}

TEST_F(AdsFixture, TheRewardCallbackRunsOnceATenthOfASecondLater) {
    Net().SetMode(engine::AdMode::Always);
    int rewards = 0;
    Ads().ShowRewardAD("Offline", [&] { ++rewards; });
    // The Done event goes out inside the show call; only the callback waits.
    EXPECT_EQ(Events().back(), "ad_Offline_Reward_Done");
    EXPECT_EQ(rewards, 0);
    Frames(5);  // 0.083 s
    EXPECT_EQ(rewards, 0);
    Frames(1);  // 0.1 s
    EXPECT_EQ(rewards, 1);
    // Two more seconds, to catch a callback that fires again.
    Frames(120);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsFixture, NotLoadedEventsGoOutAtMostOnceInFiveSeconds) {
    Net().SetMode(engine::AdMode::Never);
    // Counts only the two Total events, so a rewarded miss adds one although it also sends an
    // event for its placement.
    auto notLoaded = [] {
        int n = 0;
        for (const auto& e : Events()) n += e == "ad_Total_Reward_Not_Load" || e == "ad_Total_Interstitial_Not_Load";
        return n;
    };
    Ads().ShowRewardAD("Spin", [] {});
    Ads().ShowInterstitialAD();
    // Two misses in the same instant both count: the rewarded and the interstitial events are
    // limited separately.
    EXPECT_EQ(notLoaded(), 2);
    Frames(49, 0.1f);  // 4.9 s
    Ads().ShowRewardAD("Spin", [] {});
    Ads().ShowInterstitialAD();
    EXPECT_EQ(notLoaded(), 2);
    EXPECT_EQ(Events().back(), "ad_Spin_Reward_BtnClick");  // the click itself is always counted
    Frames(1, 0.1f);  // 5.0 s
    Ads().ShowRewardAD("Prestige", [] {});
    Ads().ShowInterstitialAD();
    EXPECT_EQ(notLoaded(), 4);
    const Strings all = Events();
    // Only the last four events matter here: the click at 4.9 s comes before them. An interstitial
    // miss sends just its Total event, with no click and no placement.
    const Strings tail(all.end() - 4, all.end());
    EXPECT_EQ(tail, (Strings{"ad_Prestige_Reward_BtnClick", "ad_Total_Reward_Not_Load", "ad_Prestige_Reward_Not_Load",
                             "ad_Total_Interstitial_Not_Load"}));
}

TEST_F(AdsFixture, AdCountsAreSavedAndMilestonesGoToTheSocialSdk) {
    Net().SetMode(engine::AdMode::Always);
    // No frames run in this loop, so counts and milestones come from the shows themselves and not
    // from the delayed callbacks. The 21st ad, one past a milestone, must add no social event.
    for (int i = 0; i < 21; ++i) Ads().ShowRewardAD("FlyReword_Gold", [] {});
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT), 21);
    EXPECT_EQ(Events("social"), (Strings{"ad_Reward_Count_1", "ad_Reward_Count_5", "ad_Reward_Count_10",
                                         "ad_Reward_Count_15", "ad_Reward_Count_20"}));

    // The interstitial counter carries on from its saved value.
    ClearEvents();
    LocalSave::SetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 3);
    // With the usual 60 s interval the second and third interstitials would be skipped.
    Ads().interstitialIntervalTime = 0.0f;
    // The counter goes 4, 5, 6 from the saved 3, so only the milestone at 5 is passed.
    for (int i = 0; i < 3; ++i) Ads().ShowInterstitialAD();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT), 6);
    EXPECT_EQ(Events("social"), Strings{"ad_Interstitial_Count_5"});
}

TEST_F(AdsFixture, InterstitialsWaitTheBundleIntervalAndRespectRemoveAds) {
    Net().SetMode(engine::AdMode::Always);
    EXPECT_FLOAT_EQ(Ads().interstitialIntervalTime, 60.0f);  // Settings/bundle.json
    auto shown = [] { return LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT); };

    Ads().ShowInterstitialAD();  // the wait starts elapsed
    EXPECT_EQ(shown(), 1);
    Ads().ShowInterstitialAD();
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(Logged("【Skip Inter! IsRemoveAD_False:InterTime_0"));
    // 599 steps of 0.1 s stop one step short of the 60 s interval; the single frame further down
    // completes it.
    Frames(599, 0.1f);  // 59.9 s of play
    Ads().ShowInterstitialAD();
    EXPECT_EQ(shown(), 1);
    Frames(1, 0.1f);
    Ads().ShowInterstitialAD();
    EXPECT_EQ(shown(), 2);

    // A paused game does not count down the wait.
    engine::Time::timeScale = 0.0f;
    // 90 s of frames, more than the whole interval, yet the wait must still read 0.
    Frames(900, 0.1f);
    engine::Time::timeScale = 1.0f;
    EXPECT_FLOAT_EQ(Ads().InterstitialTime(), 0.0f);

    // Lets the full interval pass, so that only the remove-ads flag can hold back the next
    // interstitial; the log line with InterTime_60 confirms it.
    Frames(600, 0.1f);
    AdManager::SetRemoveAD(true);
    EXPECT_EQ(LocalSave::GetInt(AdManager::REMOVE_NO_KEY), 1);
    engine::Log::ClearCapture();
    Ads().ShowInterstitialAD();
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(Logged("【Skip Inter! IsRemoveAD_True:InterTime_60"));
    AdManager::SetRemoveAD(false);
    // Switching the flag off stores -1; it does not delete the key.
    EXPECT_EQ(LocalSave::GetInt(AdManager::REMOVE_NO_KEY), -1);

    // A rewarded reward restarts the wait too, when its callback runs.
    Ads().ShowRewardAD("LevelUp", [] {});
    // Right after the show the wait still reads 60. One 0.1 s frame later the callback has run and
    // it is back to 0, so the last interstitial is skipped and the count stays 2.
    EXPECT_FLOAT_EQ(Ads().InterstitialTime(), 60.0f);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(Ads().InterstitialTime(), 0.0f);
    Ads().ShowInterstitialAD();
    EXPECT_EQ(shown(), 2);
}

TEST_F(AdsFixture, RemoveAdsIsOffByDefault) {
    EXPECT_FALSE(AdManager::IsRemoveAD());
    LocalSave::SetInt(AdManager::REMOVE_NO_KEY, 1);
    EXPECT_TRUE(AdManager::IsRemoveAD());
}

TEST_F(AdsFixture, CustomEventsJoinTheirArgumentsWithColons) {
    struct Case {
        std::vector<SDKBundle::Arg> args;
        std::string sent;
        bool error;
    };
    // Four arguments are the most that pass without an error. The five-argument case is still sent
    // in full, but logs both messages. The third case needs 64 bits for its integer and expects a
    // bool as "True" with a capital.
    const Case cases[] = {
        {{}, "LevelUp", false},
        {{2, 4}, "LevelUp:2:4", false},
        {{int64_t{10000000000}, 0.5f, true, "x"}, "LevelUp:10000000000:0.5:True:x", false},
        {{1, 2, 3, 4, 5}, "LevelUp:1:2:3:4:5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        ClearEvents();
        engine::Log::ClearCapture();
        SDKBundle::TrackCustomEvent("LevelUp", c.args);
        EXPECT_EQ(Events(), Strings{c.sent});
        EXPECT_EQ(Logged("Event Error"), c.error);
        EXPECT_EQ(Logged("More than  4 events count, please use other methods!"), c.error);
    }
    ClearEvents();
    // A zero argument must appear in the name as "0", not be dropped.
    SDKBundle::TrackCustomEvent("AirportUnlock", {0, 3});
    EXPECT_EQ(Events(), Strings{"AirportUnlock:0:3"});
}

TEST_F(AdsFixture, AdClosedEarlyGrantsAndCallsNothing) {
    // With no load time, one frame is enough to make an ad ready.
    Net().SetLoadSeconds(0.0f);
    Frames(1);
    ASSERT_TRUE(Ads().IsRewardADReady());
    int rewards = 0;
    Ads().ShowRewardAD("Spin", [&] { ++rewards; });
    ASSERT_TRUE(Net().IsShowing());
    Frames(60);
    Net().Close();  // before the countdown has run out
    // A further second, so that a callback delayed by 0.1 s would have shown up.
    Frames(60);
    EXPECT_EQ(rewards, 0);
    // The Showed event stands, but without a Done event, and the saved counter stays 0.
    EXPECT_EQ(Events(), (Strings{"ad_Spin_Reward_BtnClick", "ad_Spin_Reward_Showed"}));
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT), 0);
}

}  // namespace
}  // namespace adstest
