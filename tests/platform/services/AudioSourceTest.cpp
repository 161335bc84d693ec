/*
 * Tests the audio source component against a null device that plays no sound but keeps voices, a
 * clock and a history of plays. The fixture installs the device, adds a source to a scene object,
 * and steps the engine so that voices age and end. Calls go in through the source, and the checks
 * mostly read the device: voices still playing, the volume each was given, and the recorded plays.
 * Later tests cover copies of a template, loading fields from JSON, lengths read from files, and
 * swapping the device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AudioSource.h"
#include "platform/services/NullAudioDevice.h"
#include "platform/services/ServicesModule.h"
#include "platform/services/ServicesTestUtil.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallServicesModule();
        Engine::Get().Reset();
        auto d = std::make_unique<NullAudioDevice>();
        // The raw pointer is taken before ownership moves to AudioDevice. It is valid only as long
        // as this device stays installed.
        dev = d.get();
        AudioDevice::Set(std::move(d));
        source = Engine::Get().scene().CreateGameObject("soundGo")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        Engine::Get().Reset();
        AudioDevice::Set(nullptr);
    }
    // Frames through the frame loop, which advances the device clock.
    static void Run(float seconds) {
        // Twenty frames per second, rounded to the nearest: Run(0.2f) takes 4 steps and Run(0.05f)
        // takes 1.
        for (int i = 0, n = static_cast<int>(seconds * 20.0f + 0.5f); i < n; ++i) Engine::Get().Step(0.05f);
    }

    NullAudioDevice* dev = nullptr;
    AudioSource* source = nullptr;
    // The last value is the clip length in seconds. The end and wrap times in the tests are worked
    // out from 0.5 s and 4 s.
    AudioClip coin{1, "Sound/coin", "", 0.5f};
    AudioClip bgm{2, "Sound/bgm", "", 4.0f};
};

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithTheirClip) {
    source->PlayOneShot(&coin);
    Run(0.2f);
    source->PlayOneShot(&coin, 0.5f);
    EXPECT_EQ(dev->PlayingCount(), 2u);
    ASSERT_EQ(dev->plays().size(), 2u);
    EXPECT_EQ(dev->plays()[0].resourcePath, "Sound/coin");
    EXPECT_NEAR(dev->plays()[1].time - dev->plays()[0].time, 0.2, 1e-6);
    EXPECT_FLOAT_EQ(dev->plays()[1].volume, 0.5f);
    EXPECT_FALSE(dev->plays()[1].loop);

    // The clock is now at 0.6 s. The first shot ended at 0.5 s, and the second, started at 0.2 s,
    // lasts until 0.7 s.
    Run(0.4f);  // the first has ended, the second plays on
    EXPECT_EQ(dev->PlayingCount(), 1u);
    EXPECT_TRUE(source->isPlaying());
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(dev->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, LoopingClipWrapsItsTime) {
    source->clip = &bgm;
    source->loop = true;
    source->Play();
    Run(10.0f);
    EXPECT_TRUE(source->isPlaying());
    // Ten seconds into a 4 s loop is two full rounds plus 2 s.
    EXPECT_NEAR(source->time(), 2.0f, 1e-3f);
    // Play again restarts the main clip instead of layering it.
    source->Play();
    EXPECT_EQ(dev->PlayingCount(), 1u);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(dev->plays().back().loop);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachPlayingVoicesAtOnce) {
    source->clip = &bgm;
    source->loop = true;
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(&coin, 0.5f);
    // plays() lists starts in order, so index 0 is the main clip and index 1 the one-shot.
    const int music = dev->plays()[0].voice;
    const int shot = dev->plays()[1].voice;
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), 0.8f);
    // A one-shot plays at its own scale times the source volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(dev->VoiceVolume(shot), 0.4f);

    source->SetVolume(0.0f);  // music volume 0 silences it but it keeps its place
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), 0.0f);
    EXPECT_FLOAT_EQ(dev->VoiceVolume(shot), 0.0f);
    EXPECT_TRUE(source->isPlaying());

    source->SetVolume(0.6f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), 0.0f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(dev->VoiceVolume(music), 0.6f);
    // 0.5 * 0.6 = 0.3: the shot's own scale outlives the spell at volume 0. Rescaling from the
    // current voice volume could not recover it from zero.
    EXPECT_FLOAT_EQ(dev->VoiceVolume(shot), 0.3f);

    // Volumes above 1 are clamped to 1.
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

TEST_F(AudioSourceTest, StopEndsMainClipAndOneShots) {
    source->clip = &bgm;
    source->loop = true;
    source->Play();
    source->PlayOneShot(&coin);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(dev->PlayingCount(), 0u);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Without a clip Play does nothing.
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Still the two plays from before Stop, so Play without a clip never reached the device.
    EXPECT_EQ(dev->plays().size(), 2u);
}

TEST_F(AudioSourceTest, CopiesPlayOnEnableAndStopWhenDisabledOrDestroyed) {
    // The template stands outside the scene. Instantiate copies its fields into a live object, and
    // enabling that copy is what starts playOnAwake sources.
    GameObject tmpl("musicBg");
    auto* t = tmpl.AddComponent<AudioSource>();
    t->clip = &bgm;
    t->loop = true;
    t->playOnAwake = true;
    t->SetVolume(0.25f);
    EXPECT_EQ(dev->playCount(), 0u);  // a detached template plays nothing

    GameObject* go = Engine::Get().scene().Instantiate(tmpl);
    auto* copy = go->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FLOAT_EQ(dev->plays().back().volume, 0.25f);

    go->SetActive(false);
    EXPECT_EQ(dev->PlayingCount(), 0u);
    go->SetActive(true);
    EXPECT_EQ(dev->PlayingCount(), 1u);
    Engine::Get().scene().Destroy(go);
    // One frame passes before the check, so Destroy is not required to silence the voice within
    // the call itself.
    Run(0.05f);
    EXPECT_EQ(dev->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, RegisteredAndReadsPrefabFields) {
    auto c = ComponentRegistry::Get().Create("AudioSource");
    ASSERT_NE(c, nullptr);
    // The registry creates by name and returns a base pointer; the cast proves that the name is
    // bound to this very type.
    auto* s = dynamic_cast<AudioSource*>(c.get());
    ASSERT_NE(s, nullptr);
    s->LoadFields(nlohmann::json{{"loop", true}, {"playOnAwake", true}, {"volume", 0.3}, {"mute", true}});
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->playOnAwake);
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    EXPECT_TRUE(s->mute());
}

TEST_F(AudioSourceTest, PrefabClipComesFromResources) {
    // The resource root is shared by the whole process. It is put back at the end, and the cache
    // is cleared so that clips found under this root do not linger for later tests.
    const std::string rootWas = Resources::Root();
    Resources::SetRoot(AR_RESOURCES_DIR);
    AudioSource s;
    s.LoadFields(nlohmann::json{{"clip", "Sound/bgm"}});
    ASSERT_NE(s.clip, nullptr);
    EXPECT_EQ(s.clip->resourcePath, "Sound/bgm");
    EXPECT_NEAR(dev->ClipLength(*s.clip), 12.0f, 1e-3f);
    Resources::SetRoot(rootWas);
    Resources::ClearCache();
}

TEST_F(AudioSourceTest, NullDeviceReadsLengthFromTheWavFile) {
    // With a length of 0 the device takes the length from the file, here 0.45 s. That is why the
    // shot below still plays after 0.4 s and has ended after 0.5 s.
    const AudioClip clip{3, "Sound/coin", services_test::SoundFile("coin"), 0.0f};
    EXPECT_NEAR(dev->ClipLength(clip), 0.45f, 1e-3f);
    const AudioClip missing{4, "Sound/none", "/nonexistent/none.wav", 0.0f};
    // A file that cannot be read gives length 0.
    EXPECT_FLOAT_EQ(dev->ClipLength(missing), 0.0f);
    source->PlayOneShot(&clip);
    Run(0.4f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VoicesOfAReplacedDeviceAreGone) {
    source->clip = &bgm;
    source->loop = true;
    source->Play();
    AudioDevice::Set(std::make_unique<NullAudioDevice>());
    // The old device was owned by the slot that has just been refilled, so the fixture's pointer
    // to it must not be used again.
    dev = nullptr;
    // The source still remembers a voice from the old device, and that must not count as playing
    // on the new one.
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
