// A sound player on a scene object: one main clip (music, or a looping
// effect) started with Play, plus any number of overlapping one-shots. It
// drives voices of the process's AudioDevice; volume and mute changes reach
// the voices already playing at once. Disabling or destroying it stops them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace engine {

class AudioSource : public Component {
    AR_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // Copies the settings, not what is playing.
    AudioSource(const AudioSource& o);

    // Read by the next Play (changing them does not restart a playing clip).
    const AudioClip* clip = nullptr;  // non-owning: clips live in the resource cache
    bool loop = false;
    bool playOnAwake = false;  // starts `clip` whenever the source becomes enabled

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool mute() const { return mute_; }
    void SetMute(bool on);

    // Starts `clip` from the beginning, replacing the main clip if it plays
    // (one-shots go on). Does nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays `c` once at volume() x volumeScale, overlapping whatever plays.
    void PlayOneShot(const AudioClip* c, float volumeScale = 1.0f);

    // The main clip or any one-shot is playing.
    bool isPlaying() const;
    // Seconds into the main clip (0 when it does not play).
    float time() const;

    // Prefab fields: "clip" (a resource path, "Sound/bgm"), "loop", "playOnAwake", "volume", "mute".
    void LoadFields(const nlohmann::json& fields) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        int voice;
        float scale;
    };
    float Level(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    // Forgets voices made by a device that has since been replaced.
    bool VoicesValid() const;
    void PruneOneShots();
    void ApplyVolume();

    float volume_ = 1.0f;
    bool mute_ = false;
    int mainVoice_ = -1;
    std::vector<OneShot> oneShots_;
    std::uint32_t deviceGeneration_ = 0;
};

}  // namespace engine
