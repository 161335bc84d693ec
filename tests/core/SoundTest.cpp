// Music and sounds as the game asks for them: the repeat guard, the settings'
// switches, and the music from the first frame. Played on the null device,
// which records every start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoreFixture.h"
#include "core/Launch.h"
#include "core/SettingsMgr.h"
#include "core/SoundMgr.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AudioSource.h"
#include "platform/services/NullAudioDevice.h"

namespace {

struct SoundTest : CoreFixture {
    engine::NullAudioDevice* dev = nullptr;

    void SetUp() override {
        CoreFixture::SetUp();
        auto d = std::make_unique<engine::NullAudioDevice>();
        dev = d.get();
        engine::AudioDevice::Set(std::move(d));
    }
    void TearDown() override {
        CoreFixture::TearDown();
        engine::AudioDevice::Set(nullptr);
    }
    SoundMgr* MakeSoundMgr() {
        SoundMgr* s = SoundMgr::Instance();
        Frames(1);  // Start makes the two players
        return s;
    }
    std::size_t Count(const std::string& path) const {
        auto it = dev->tallies().find(path);
        return it == dev->tallies().end() ? 0 : it->second.count;
    }
};

TEST_F(SoundTest, TheRepeatGuardHoldsEachNameToOnePlayATenthOfASecond) {
    struct Case {
        const char* what;
        int framesApart;  // at 60 frames a second
        const char* second;
        std::size_t coins, clicks;
    };
    const Case cases[] = {
        {"same frame", 0, "coin", 1, 0},
        {"0.05 s apart", 3, "coin", 1, 0},
        {"0.1 s apart", 6, "coin", 2, 0},
        {"another name, same frame", 0, "click", 1, 1},
    };
    SoundMgr* s = MakeSoundMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(30);  // well past the guard of the case before
        dev->ClearRecord();
        s->PlaySound("coin");
        Frames(c.framesApart);
        s->PlaySound(c.second);
        EXPECT_EQ(Count("Sound/coin"), c.coins);
        EXPECT_EQ(Count("Sound/click"), c.clicks);
    }
    // A burst of arrivals in one frame is one sound.
    Frames(30);
    dev->ClearRecord();
    for (int i = 0; i < 40; ++i) SoundMgr::Play(SoundMgr::SOUND_ARRIVE);
    EXPECT_EQ(dev->playCount(), 1u);
}

TEST_F(SoundTest, TheSwitchesMuteMusicAndSoundsAtOnceAndBringThemBack) {
    SoundMgr* s = MakeSoundMgr();
    s->ApplySettings();
    s->PlayMusic(SoundMgr::MUSIC_BGM);
    ASSERT_EQ(dev->plays().size(), 1u);
    const int music = dev->plays()[0].voice;
    EXPECT_TRUE(dev->plays()[0].loop);
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), SoundMgr::MUSIC_VOLUME);

    SettingsMgr::Instance().SetOpenMusic(false);
    SettingsMgr::Instance().SetOpenSound(false);
    s->ApplySettings();
    // The music goes on playing, unheard, so it comes back where it is.
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), 0.0f);
    s->PlaySound("unlock");
    ASSERT_EQ(dev->plays().size(), 2u);
    EXPECT_FLOAT_EQ(dev->plays()[1].volume, 0.0f);
    EXPECT_EQ(dev->tallies().at("Sound/unlock").muted, 1u);

    SettingsMgr::Instance().SetOpenMusic(true);
    SettingsMgr::Instance().SetOpenSound(true);
    s->ApplySettings();
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), SoundMgr::MUSIC_VOLUME);
    Frames(10);
    s->PlaySound("unlock");
    EXPECT_FLOAT_EQ(dev->plays().back().volume, SoundMgr::SOUND_VOLUME);
    EXPECT_EQ(dev->plays().size(), 3u);  // the music was not started again
}

TEST_F(SoundTest, TheMusicLoopsFromTheFirstFrameAtTheSavedSwitch) {
    for (const bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        dev->ClearRecord();
        store.DeleteAll();
        if (!musicOn) SettingsMgr::Instance().SetOpenMusic(false);
        engine::Engine::Get().scene().CreateGameObject("Launch")->AddComponent<Launch>();
        Frames(1);
        ASSERT_EQ(dev->playCount(), 1u);
        const auto& play = dev->plays()[0];
        EXPECT_EQ(play.resourcePath, "Sound/bgm");
        EXPECT_TRUE(play.loop);
        EXPECT_FLOAT_EQ(dev->VoiceVolume(play.voice), musicOn ? SoundMgr::MUSIC_VOLUME : 0.0f);
        // Far past its length it still plays.
        Frames(60 * 30, 1.0f / 60.0f);
        EXPECT_TRUE(SoundMgr::Instance()->MusicSource()->isPlaying());
    }
}

}  // namespace
