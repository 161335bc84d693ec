// Background music and short sounds. A sound name started less than 0.1 s of
// game time ago is not started again, so a burst of arrivals in one frame
// plays once. The settings' music and sound switches mute the two players
// (a muted sound still "plays", at volume 0).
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
    // The clips under "Sound/": the music loop and the moments a player hears.
    static constexpr std::string_view MUSIC_BGM = "bgm";
    static constexpr std::string_view SOUND_CLICK = "click";         // a tap on any button
    static constexpr std::string_view SOUND_ARRIVE = "coin";         // a plane lands and pays
    static constexpr std::string_view SOUND_CRASH = "crash";         // two planes collide
    static constexpr std::string_view SOUND_UNLOCK = "unlock";       // an airport or an area bought
    static constexpr std::string_view SOUND_UPGRADE = "upgrade";     // an airport or a CEO levelled up
    static constexpr std::string_view SOUND_LEVEL_UP = "levelup";    // the player level, a prestige stage
    static constexpr std::string_view SOUND_REWARD = "reward";       // a reward collected (its icons fly)
    static constexpr std::string_view SOUND_SPIN_TICK = "spin_tick"; // the wheel passes a slot
    static constexpr std::string_view SOUND_SPIN_STOP = "spin_stop"; // the wheel comes to rest
    // Every clip above, the music first.
    static constexpr std::string_view CLIPS[] = {MUSIC_BGM,    SOUND_CLICK,    SOUND_ARRIVE,  SOUND_CRASH,
                                                 SOUND_UNLOCK, SOUND_UPGRADE,  SOUND_LEVEL_UP, SOUND_REWARD,
                                                 SOUND_SPIN_TICK, SOUND_SPIN_STOP};
    // Levels of the two players when their switch is on: the music sits under the effects.
    static constexpr float MUSIC_VOLUME = 0.8f;
    static constexpr float SOUND_VOLUME = 1.0f;

    // PlaySound on the game's SoundMgr; nothing when there is none (a scene
    // built without the entry object).
    static void Play(std::string_view _name);

    SoundMgr() = default;
    SoundMgr(const SoundMgr& o) : SingletonMonoBehavior<SoundMgr>(o) {}

    // Creates "musicBg" (looping music player) and "soundGo" (sound player).
    void Start() override;

    void PlayMusic(std::string_view _name);
    float GetMusicLength() const;
    void PlaySound(std::string_view _name);
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);
    // The saved music and sound switches (SettingsMgr) applied to the two players.
    void ApplySettings();

    engine::AudioSource* MusicSource() const { return bgSource; }
    engine::AudioSource* SoundSource() const { return soundSource; }

private:
    void EnsurePlayers();
    engine::AudioSource* soundSource = nullptr;
    engine::AudioSource* bgSource = nullptr;
    std::map<std::string, double, std::less<>> playRecord;
    float playCD = 0.1f;
};
