// The sound output the engine's audio sources play through: voices started
// from clips, stopped and re-levelled by id. One device serves the process;
// it is a NullAudioDevice until a backend installs a real one.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/services/AudioClip.h"

namespace engine {

class AudioDevice {
public:
    static constexpr int kNoVoice = -1;

    virtual ~AudioDevice() = default;

    // Starts the clip at `volume` (0..1), looping until stopped when `loop`.
    // Returns the voice id (never reused by this device) or kNoVoice.
    virtual int PlayClip(const AudioClip& clip, float volume, bool loop) = 0;
    // Unknown or finished voices are ignored.
    virtual void StopVoice(int voice) = 0;
    // Takes effect at once on a playing voice.
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
    // Seconds into the clip (wrapping for loops); 0 when not playing.
    virtual float VoiceTime(int voice) const = 0;
    // The clip's length in seconds: its own `length` when known, else from the file; 0 when unknown.
    virtual float ClipLength(const AudioClip& clip) = 0;
    virtual void StopAll() = 0;
    // Called once per frame with unscaled time (sound runs on even when the game is paused).
    virtual void Update(float /*unscaledDt*/) {}

    // Installs the process's device; nullptr installs a fresh NullAudioDevice.
    // Voices of the previous device end with it.
    static void Set(std::unique_ptr<AudioDevice> device);
    static AudioDevice& Get();
    // Changes on every Set, so holders of voice ids can tell they belong to a device that is gone.
    static std::uint32_t Generation();
};

}  // namespace engine
