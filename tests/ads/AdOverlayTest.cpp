/*
 * Runs the ad overlay through a simulated rewarded ad, checking its widgets, its hold on taps and
 * its drawn pixels. The fixture fixes the screen size, switches the network to the simulated mode
 * and makes the overlay; a test then waits 2 s for an ad, shows it and steps through the
 * countdown. Closing goes through the overlay's own button, so the tests cover the path from tap
 * to network to reward callback.
 */
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/AdOverlay.h"
#include "core/LocalSave.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"
#include "ui/MsgTipWindow.h"
#include "ui/ScreenshotSupport.h"

namespace adstest {
namespace {

using Strings = std::vector<std::string>;
using namespace shottest;

// A simulated rewarded ad: ready after 2 s, a 5 s countdown; frames of 0.1 s.
struct AdOverlayTest : AdsFixture {
    engine::testing::TempDir dir;
    AdOverlay* overlay = nullptr;
    // The base fixture goes first because it registers the ad components. The tap point and pixel
    // rectangles in the tests assume this 720 by 1280 screen. A failed ASSERT here keeps the test
    // body from running with a null overlay.
    void SetUp() override {
        AdsFixture::SetUp();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        Net().SetMode(engine::AdMode::Sim);
        overlay = AdOverlay::Ensure();
        ASSERT_NE(overlay, nullptr);
    }
    // Adding 0.5 rounds to the nearest whole frame, so a product just under 20 still gives 20
    // frames for 2 s; a plain cast would drop one.
    static void Run(float seconds) { Frames(static_cast<int>(seconds * 10.0f + 0.5f), 0.1f); }
    bool PanelShown() const { return overlay->panel->activeInHierarchy(); }
};

TEST_F(AdOverlayTest, TheRewardArrivesOnlyAfterTheCountdownAndTheClose) {
    EXPECT_FALSE(Ads().IsRewardADReady());
    Run(2.0f);
    ASSERT_TRUE(Ads().IsRewardADReady());
    EXPECT_FALSE(PanelShown());

    int rewards = 0;
    Ads().ShowRewardAD("LevelUp", [&] { ++rewards; });
    Run(0.1f);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(overlay->txtLabel->text, "Advertisement");
    EXPECT_EQ(overlay->txtPlacement->text, "LevelUp");
    // The number is rounded up: about 4.9 s left shows "5", and after 4.2 s the remaining 0.8 s
    // shows "1".
    EXPECT_EQ(overlay->txtCount->text, "5");
    EXPECT_FALSE(overlay->btnClose->interactable);
    // The overlay covers everything: a tap anywhere lands on it.
    MsgTipWindow::Show("Under the ad");
    Run(0.1f);
    // The tip was opened while the ad was up, yet the object hit must still belong to the overlay.
    engine::GameObject* hit = engine::EventSystem::HitTest({360, 860});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform().IsChildOf(&overlay->transform()));

    engine::EventSystem::Tap(*overlay->btnClose);  // too early: nothing happens
    Run(4.0f);
    EXPECT_TRUE(Net().IsShowing());
    EXPECT_EQ(overlay->txtCount->text, "1");
    // A second early tap, in the last second of the countdown, must do no more than the first.
    engine::EventSystem::Tap(*overlay->btnClose);
    EXPECT_TRUE(Net().IsShowing());
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Events(), (Strings{"ad_LevelUp_Reward_BtnClick", "ad_LevelUp_Reward_Showed"}));

    Run(1.0f);  // the countdown has run out
    ASSERT_TRUE(Net().CanClose());
    EXPECT_TRUE(overlay->btnClose->interactable);
    EXPECT_EQ(overlay->txtClose->text, "Close");
    engine::EventSystem::Tap(*overlay->btnClose);
    EXPECT_FALSE(Net().IsShowing());
    // The tap on the live button sends the Done event and saves the count at once; the reward
    // callback follows one 0.1 s frame later.
    EXPECT_EQ(Events().back(), "ad_LevelUp_Reward_Done");
    EXPECT_EQ(LocalSave::GetInt(VormelGames::AdManager::PLAYER_AD_COUNT), 1);
    EXPECT_EQ(rewards, 0);
    Run(0.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(PanelShown());
}

TEST_F(AdOverlayTest, TheOverlayShowsThePlacementAndTheCountdown) {
    Run(2.0f);
    Ads().ShowRewardAD("Spin", [] {});
    // Two of the five seconds are gone, so this shot catches the ring partly run down.
    Run(2.0f);
    const engine::RgbaImage img = Shoot(dir.Path(), "ad_overlay.png");
    // The countdown ring is yellow around the card's middle; the label and
    // the number are white on the dark card.
    EXPECT_GT(Count(img, 200, 450, 520, 770, Yellowish), 5000);
    EXPECT_GT(Count(img, 300, 540, 420, 680, NearWhite), 800);
    // Counts bright pixels in a strip for the label, with a looser colour test than NearWhite.
    EXPECT_GT(Count(img, 100, 90, 620, 130, [](Rgb c) { return c.r > 120 && c.b > 150; }), 300);
    EXPECT_TRUE(Dark(At(img, 20, 20)));

    // Completes the 5 s. The second shot is compared with the first, as a whole ring must have
    // more yellow pixels than a partial one.
    Run(3.0f);
    const engine::RgbaImage done = Shoot(dir.Path(), "ad_overlay_done.png");
    // The ring is whole again; the close button is live (bright blue).
    EXPECT_GT(Count(done, 200, 450, 520, 770, Yellowish), Count(img, 200, 450, 520, 770, Yellowish));
    const Rgb button = At(done, 220, 1130);
    EXPECT_GT(button.b, 200);
}

TEST_F(AdOverlayTest, EnsureMakesOneOverlay) {
    // SetUp has already called Ensure once, so this second call must return the same overlay and
    // leave a single one in the scene.
    EXPECT_EQ(AdOverlay::Ensure(), overlay);
    EXPECT_EQ(engine::Engine::Get().scene().FindObjectsOfType<AdOverlay>().size(), 1u);
}

}  // namespace
}  // namespace adstest
