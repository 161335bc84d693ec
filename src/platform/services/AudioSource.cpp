/*
 * Turns one component's settings into voices on the process's audio device and keeps their ids, so
 * that later volume changes and stops can reach them. The ids mean something only to the device
 * that issued them, so each holder is checked against the device generation first. Methods that
 * change voices prune stale ids before touching the device; the const queries cannot, and answer
 * false or 0 instead.
 */
#include "platform/services/AudioSource.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/services/AudioDevice.h"

namespace engine {

// The voice ids and generation keep their defaults, so the copy can never stop or re-level the
// original's voices.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      volume_(o.volume_),
      mute_(o.mute_) {}

bool AudioSource::VoicesValid() const { return deviceGeneration_ == AudioDevice::Generation(); }

// A new source holds generation 0 while the device slot starts at 1, so its first call here adopts
// the current device. Finished one-shots are dropped; a finished main voice keeps its id.
void AudioSource::PruneOneShots() {
    if (!VoicesValid()) {
        mainVoice_ = AudioDevice::kNoVoice;
        oneShots_.clear();
        deviceGeneration_ = AudioDevice::Generation();
        return;
    }
    const AudioDevice& dev = AudioDevice::Get();
    std::erase_if(oneShots_, [&dev](const OneShot& s) { return !dev.IsVoicePlaying(s.voice); });
}

void AudioSource::ApplyVolume() {
    PruneOneShots();
    AudioDevice& dev = AudioDevice::Get();
    if (mainVoice_ != AudioDevice::kNoVoice) dev.SetVoiceVolume(mainVoice_, Level(1.0f));
    for (const OneShot& s : oneShots_) dev.SetVoiceVolume(s.voice, Level(s.scale));
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    ApplyVolume();
}

// Pruning comes first so that an old device's id is never sent to its replacement. A muted source
// still starts a voice, at level 0, which a later unmute makes audible partway through.
void AudioSource::Play() {
    PruneOneShots();
    AudioDevice& dev = AudioDevice::Get();
    if (mainVoice_ != AudioDevice::kNoVoice) dev.StopVoice(mainVoice_);
    mainVoice_ = clip ? dev.PlayClip(*clip, Level(1.0f), loop) : AudioDevice::kNoVoice;
}

void AudioSource::Stop() {
    PruneOneShots();
    AudioDevice& dev = AudioDevice::Get();
    if (mainVoice_ != AudioDevice::kNoVoice) dev.StopVoice(mainVoice_);
    for (const OneShot& s : oneShots_) dev.StopVoice(s.voice);
    mainVoice_ = AudioDevice::kNoVoice;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
    if (!c) return;
    PruneOneShots();
    // The unclamped scale is stored: at volume 0.5, a scale of 3 starts at 1.0, and lowering the
    // volume to 0.2 then gives 0.6.
    const float scale = std::max(0.0f, volumeScale);
    const int voice = AudioDevice::Get().PlayClip(*c, std::min(1.0f, Level(scale)), false);
    if (voice != AudioDevice::kNoVoice) oneShots_.push_back({voice, scale});
}

bool AudioSource::isPlaying() const {
    if (!VoicesValid()) return false;
    const AudioDevice& dev = AudioDevice::Get();
    if (mainVoice_ != AudioDevice::kNoVoice && dev.IsVoicePlaying(mainVoice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&dev](const OneShot& s) { return dev.IsVoicePlaying(s.voice); });
}

float AudioSource::time() const {
    if (!VoicesValid() || mainVoice_ == AudioDevice::kNoVoice) return 0.0f;
    return AudioDevice::Get().VoiceTime(mainVoice_);
}

void AudioSource::LoadFields(const nlohmann::json& fields) {
    // A missing or empty path keeps the current clip, but a path that fails to load leaves it
    // null.
    if (const std::string path = jsonf::String(fields, "clip", ""); !path.empty()) {
        clip = Resources::LoadAudioClip(path);
        if (!clip) Log::Warning(fmt::format("AudioSource: no sound clip '{}'", path));
    }
    loop = jsonf::Bool(fields, "loop", loop);
    playOnAwake = jsonf::Bool(fields, "playOnAwake", playOnAwake);
    volume_ = std::clamp(jsonf::Float(fields, "volume", volume_), 0.0f, 1.0f);
    mute_ = jsonf::Bool(fields, "mute", mute_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
