/*
 * Exercises the SDL audio device with sound files, both with a working driver and with one that
 * cannot be opened. With output, voices run in real time, so the test polls the clock; without it,
 * the device must behave like the null device, whose time moves through Update. Which path the
 * first test takes depends on the machine, and the second forces the fallback. The fixture
 * captures log lines so that the number of warnings and errors can be checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/log/Log.h"
#include "platform/services/ServicesTestUtil.h"

using namespace engine;

namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed; an explicit choice wins
        stderrWas_ = Log::StderrEnabled();
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        Log::SetStderr(stderrWas_);
        Log::ClearCapture();
    }
    static int ErrorCount() {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Error;
        return n;
    }

    static int WarningCount() {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Warning;
        return n;
    }

    // Without an output the device must still act as the null device: one
    // warning in all (a game without sound plays on; that is no error).
    void ExpectSilentFallback(SdlAudioDevice& dev) {
        EXPECT_FALSE(dev.IsOpen());
        EXPECT_EQ(WarningCount(), 1);
        EXPECT_EQ(ErrorCount(), 0);
        EXPECT_NEAR(dev.ClipLength(click), 0.035f, 1e-3f);
        const int v = dev.PlayClip(click, 1.0f, false);
        const int loop = dev.PlayClip(bgm, 0.5f, true);
        EXPECT_NE(v, AudioDevice::kNoVoice);
        EXPECT_TRUE(dev.IsVoicePlaying(v));
        // The click lasts 0.035 s, so a single update of 0.1 s ends it, while the looping voice
        // carries on.
        dev.Update(0.1f);
        EXPECT_FALSE(dev.IsVoicePlaying(v));
        EXPECT_TRUE(dev.IsVoicePlaying(loop));
        dev.StopVoice(loop);
        EXPECT_FALSE(dev.IsVoicePlaying(loop));
        // Still the one warning from opening the device: none of the calls above may add a
        // message.
        EXPECT_EQ(WarningCount() + ErrorCount(), 1);
    }

    // The length is left at 0, so the expected 0.035 s and 12 s have to come from the files
    // themselves.
    AudioClip click{1, "Sound/click", services_test::SoundFile("click"), 0.0f};
    AudioClip bgm{2, "Sound/bgm", services_test::SoundFile("bgm"), 0.0f};

private:
    bool stderrWas_ = true;
};

TEST_F(SdlAudioTest, PlaysGeneratedClipsOrFallsBackSilently) {
    SdlAudioDevice dev;
    if (!dev.IsOpen()) {
        // Mixer unavailable on this machine.
        ExpectSilentFallback(dev);
        return;
    }
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_NEAR(dev.ClipLength(click), 0.035f, 2e-3f);
    EXPECT_NEAR(dev.ClipLength(bgm), 12.0f, 1e-2f);

    const int music = dev.PlayClip(bgm, 0.5f, true);
    ASSERT_NE(music, AudioDevice::kNoVoice);
    const int tick = dev.PlayClip(click, 1.0f, false);
    ASSERT_NE(tick, AudioDevice::kNoVoice);
    EXPECT_NE(tick, music);
    EXPECT_TRUE(dev.IsVoicePlaying(music));
    // Volume 0 silences a voice but does not end it.
    dev.SetVoiceVolume(music, 0.0f);
    EXPECT_TRUE(dev.IsVoicePlaying(music));

    // The dummy driver consumes sound in real time: the tick ends, the loop does not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The deadline turns a voice that never ends into a failed check instead of an endless loop; 3
    // s is ample for a 0.035 s clip.
    while (dev.IsVoicePlaying(tick) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(dev.IsVoicePlaying(tick));
    EXPECT_TRUE(dev.IsVoicePlaying(music));
    dev.Update(0.016f);

    // A new voice on the freed channel does not revive the old id.
    const int next = dev.PlayClip(click, 1.0f, false);
    // Channels are reused but voice ids are not, so a caller holding an old id cannot stop or
    // change someone else's sound.
    EXPECT_NE(next, tick);
    EXPECT_FALSE(dev.IsVoicePlaying(tick));

    dev.StopVoice(music);
    EXPECT_FALSE(dev.IsVoicePlaying(music));
    // A voice that is gone reports time 0 and raises no error.
    EXPECT_FLOAT_EQ(dev.VoiceTime(music), 0.0f);
    EXPECT_EQ(ErrorCount(), 0);

    const AudioClip missing{3, "Sound/none", "/nonexistent/none.wav", 0.0f};
    EXPECT_EQ(dev.PlayClip(missing, 1.0f, false), AudioDevice::kNoVoice);
    EXPECT_EQ(dev.PlayClip(missing, 1.0f, false), AudioDevice::kNoVoice);
    EXPECT_EQ(ErrorCount(), 1);  // reported once per file
}

TEST_F(SdlAudioTest, UnavailableDriverFallsBackToTheNullDevice) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer be valid after the
    // variable is changed.
    const std::string previous = was ? was : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The bad driver name needs to be in place just while the device is constructed. The earlier
    // value is restored before any check runs.
    SdlAudioDevice dev;
    ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    ExpectSilentFallback(dev);
}

}  // namespace
