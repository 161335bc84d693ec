// The audio device of the window build: SDL_mixer, one mixer channel per
// voice. If there is no sound hardware, or it cannot be opened, it logs one
// line and behaves as a NullAudioDevice, so the game runs on silently.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/services/AudioDevice.h"
#include "platform/services/NullAudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 64;

    // Opens the default output (SDL_AUDIODRIVER chooses the driver).
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // False when the device could not be opened and sound is simulated.
    bool IsOpen() const { return open_; }

    int PlayClip(const AudioClip& clip, float volume, bool loop) override;
    void StopVoice(int voice) override;
    void SetVoiceVolume(int voice, float volume) override;
    bool IsVoicePlaying(int voice) const override;
    float VoiceTime(int voice) const override;
    float ClipLength(const AudioClip& clip) override;
    void StopAll() override;
    void Update(float unscaledDt) override;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
    struct Voice {
        int channel = -1;
        std::uint32_t startTicks = 0;
        float length = 0.0f;
        bool loop = false;
    };

    // The decoded clip, loaded on first use; nullptr when it cannot be read (reported once).
    Mix_Chunk* Chunk(const AudioClip& clip);
    float ChunkSeconds(const Mix_Chunk& chunk) const;
    int FreeChannel();
    const Voice* Find(int voice) const;
    std::vector<std::pair<int, Voice>>::const_iterator Entry(int voice) const;

    bool open_ = false;
    bool sdlAudioInited_ = false;
    NullAudioDevice fallback_;
    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 0;
    int nextVoice_ = 1;
    // By voice id, ascending (ids only grow; at most one a channel): a vector,
    // so that starting a sound in play does not allocate.
    std::vector<std::pair<int, Voice>> voices_;
    std::vector<int> channelVoice_;  // voice on each mixer channel, kNoVoice when free
    std::unordered_map<std::string, ChunkPtr> chunks_;
    bool busyReported_ = false;
};

}  // namespace engine
