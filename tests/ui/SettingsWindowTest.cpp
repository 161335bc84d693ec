// The settings pop-up in a running game: the vibration switch only where the
// device can vibrate, and every switch shown as saved and kept when flipped.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/Launch.h"
#include "core/SettingsMgr.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Vibration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/SettingsWindow.h"
#include "ui/WindowMgr.h"

namespace {

// Starts the game through Launch, opens the settings window and checks its switches against the
// device and the saved settings. Both tests set vibration availability before calling Open, which
// runs frames around the window request and returns the window's instance for the caller to
// null-check. TearDown turns the static availability off again before the base fixture's own
// teardown, so a test that enabled it does not leave it on.
struct SettingsWindowTest : CoreFixture {
    void TearDown() override {
        engine::Vibration::SetAvailable(false);
        CoreFixture::TearDown();
    }
    SettingsWindow* Open() {
        engine::Engine::Get().scene().CreateGameObject("Launch")->AddComponent<Launch>();
        Frames(2);
        WindowMgr::Instance().OpenWindow<SettingsWindow>();
        Frames(30);
        return SettingsWindow::Instance();
    }
};

TEST_F(SettingsWindowTest, TheVibrationSwitchIsOfferedOnlyWhereTheDeviceCanVibrate) {
    for (const bool canVibrate : {false, true}) {
        SCOPED_TRACE(canVibrate ? "a phone" : "a desktop");
        // Both passes run inside one test, so the engine and singletons are reset to keep the
        // first pass's window and managers out of the second.
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        engine::Vibration::SetAvailable(canVibrate);
        SettingsWindow* w = Open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->hasOpen);
        ASSERT_NE(w->vibrate.row, nullptr);
        EXPECT_EQ(w->vibrate.row->activeSelf(), canVibrate);
        EXPECT_TRUE(w->music.row->activeSelf());
        EXPECT_TRUE(w->sound.row->activeSelf());
        ASSERT_NE(w->txtVersion, nullptr);
        EXPECT_EQ(w->txtVersion->text, "Version 1.0.0");
    }
}

TEST_F(SettingsWindowTest, EachSwitchShowsWhatIsSavedAndFlipsIt) {
    engine::Vibration::SetAvailable(true);
    // Saved before the window opens, so one switch starts at OFF while music and vibration are
    // expected at ON.
    SettingsMgr::Instance().SetOpenSound(false);
    SettingsWindow* w = Open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* what;
        SettingsWindow::Toggle SettingsWindow::*toggle;
        const char* key;
        bool savedBefore;
    };
    const Case cases[] = {
        {"music", &SettingsWindow::music, SettingsMgr::MUSIC_KEY, true},
        {"sound", &SettingsWindow::sound, SettingsMgr::SOUND_KEY, false},
        {"vibration", &SettingsWindow::vibrate, SettingsMgr::VIRATE_KEY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsWindow::Toggle& t = w->*c.toggle;
        ASSERT_NE(t.button, nullptr);
        ASSERT_NE(t.text, nullptr);
        EXPECT_EQ(t.text->text, c.savedBefore ? "ON" : "OFF");
        t.button->Click();
        // The fallback is true, so the false expected for music and vibration must come from a
        // stored value: ON, click, false, OFF.
        EXPECT_EQ(LocalSave::GetBool(c.key, true), !c.savedBefore);
        EXPECT_EQ(t.text->text, c.savedBefore ? "OFF" : "ON");
    }
}

}  // namespace
