/*
 * Plays looping music and one-shot effects through two audio sources that sit on child objects of
 * this component. Methods that change a source call EnsurePlayers first, so they also work before
 * Start has run, while GetMusicLength only looks and gives 0 when there is no source or clip.
 * PlaySound keeps the last start time of each name in `playRecord`.
 */
#include "core/SoundMgr.h"

#include "core/LocalAssetMgr.h"
#include "core/SettingsMgr.h"
#include "platform/services/AudioDevice.h"
#include "platform/services/AudioSource.h"
#include "platform/time/Time.h"

using engine::AudioSource;

void SoundMgr::Start() { EnsurePlayers(); }

void SoundMgr::Play(std::string_view _name) {
    if (HasInstance()) Instance()->PlaySound(_name);
}

void SoundMgr::EnsurePlayers() {
    if (bgSource && soundSource) return;
    engine::GameObject* music = gameObject()->CreateChild("musicBg");
    bgSource = music->AddComponent<AudioSource>();
    bgSource->loop = true;
    engine::GameObject* sound = gameObject()->CreateChild("soundGo");
    soundSource = sound->AddComponent<AudioSource>();
}

void SoundMgr::PlayMusic(std::string_view _name) {
    EnsurePlayers();
    const engine::AudioClip* clip = LocalAssetMgr::Instance().Load_Music(_name);
    // An unknown name leaves the current music playing, since the source has not been touched yet.
    if (!clip) return;
    bgSource->clip = clip;
    bgSource->Play();
}

float SoundMgr::GetMusicLength() const {
    if (!bgSource || !bgSource->clip) return 0.0f;
    return engine::AudioDevice::Get().ClipLength(*bgSource->clip);
}

void SoundMgr::PlaySound(std::string_view _name) {
    EnsurePlayers();
    const double now = engine::Time::time;
    auto it = playRecord.find(_name);
    // A hair of tolerance: six frames of 1/60 s add up to a little under 0.1.
    if (it != playRecord.end() && now - it->second < playCD - 1e-6) return;
    // The time is stored before the clip is looked up, so a name without a clip waits too. A
    // refused call stores nothing: of calls at 0.00, 0.06 and 0.12 s, the first and third pass.
    if (it != playRecord.end())
        it->second = now;
    else
        playRecord.emplace(std::string(_name), now);
    const engine::AudioClip* clip = LocalAssetMgr::Instance().Load_Music(_name);
    if (!clip) return;
    soundSource->PlayOneShot(clip);
}

void SoundMgr::SetMusicVol(float vol, bool close) {
    EnsurePlayers();
    // The level is not remembered while muted, so switching back on needs `vol` passed again.
    bgSource->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::SetSoundVo(float vol, bool close) {
    EnsurePlayers();
    soundSource->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::ApplySettings() {
    const SettingsMgr& settings = SettingsMgr::Instance();
    SetMusicVol(MUSIC_VOLUME, !settings.OpenMusic());
    SetSoundVo(SOUND_VOLUME, !settings.OpenSound());
}
