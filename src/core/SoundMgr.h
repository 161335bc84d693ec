// Background music and short sounds. A sound name started less than 0.1 s of
// game time ago is not started again, so a burst of arrivals in one frame
// plays once.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "core/SingletonMonoBehavior.h"

namespace engine {
class AudioSource;
}

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
    AR_COMPONENT(SoundMgr)
public:
    SoundMgr() = default;
    SoundMgr(const SoundMgr& o) : SingletonMonoBehavior<SoundMgr>(o) {}

    // Creates "musicBg" (looping music player) and "soundGo" (sound player).
    void Start() override;

    void PlayMusic(std::string_view _name);
    float GetMusicLength() const;
    void PlaySound(std::string_view _name);
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);

    engine::AudioSource* MusicSource() const { return bgSource; }
    engine::AudioSource* SoundSource() const { return soundSource; }

private:
    void EnsurePlayers();
    engine::AudioSource* soundSource = nullptr;
    engine::AudioSource* bgSource = nullptr;
    std::map<std::string, double, std::less<>> playRecord;
    float playCD = 0.1f;
};
