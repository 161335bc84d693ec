#include "platform/services/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/services/WavInfo.h"
#include "platform/time/Time.h"

namespace engine {

int NullAudioDevice::PlayClip(const AudioClip& clip, float volume, bool loop) {
    const int id = nextVoice_++;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    voices_[id] = Voice{now_, ClipLength(clip), loop, v};
    plays_.push_back(PlayRecord{id, clip.resourcePath, now_, Time::time, v, loop});
    if (plays_.size() > kRecordCapacity) plays_.pop_front();
    ++playCount_;
    auto tally = tallies_.find(clip.resourcePath);
    if (tally == tallies_.end()) tally = tallies_.emplace(clip.resourcePath, Tally{}).first;
    ++tally->second.count;
    if (v <= 0.0f) ++tally->second.muted;
    return id;
}

void NullAudioDevice::StopVoice(int voice) { voices_.erase(voice); }

void NullAudioDevice::SetVoiceVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

const NullAudioDevice::Voice* NullAudioDevice::Find(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Playing(it->second) ? &it->second : nullptr;
}

bool NullAudioDevice::IsVoicePlaying(int voice) const { return Find(voice) != nullptr; }

float NullAudioDevice::VoiceTime(int voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    const double t = now_ - v->start;
    if (v->loop && v->length > 0.0f) return static_cast<float>(std::fmod(t, static_cast<double>(v->length)));
    return static_cast<float>(t);
}

float NullAudioDevice::VoiceVolume(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : -1.0f;
}

float NullAudioDevice::ClipLength(const AudioClip& clip) {
    if (clip.length > 0.0f) return clip.length;
    if (clip.filePath.empty()) return 0.0f;
    auto it = lengthByFile_.find(clip.filePath);
    if (it == lengthByFile_.end()) {
        const auto info = ReadWavInfo(clip.filePath);
        it = lengthByFile_.emplace(clip.filePath, info ? info->LengthSeconds() : 0.0f).first;
    }
    return it->second;
}

void NullAudioDevice::StopAll() { voices_.clear(); }

void NullAudioDevice::Advance(double seconds) {
    if (seconds <= 0.0) return;
    now_ += seconds;
    // Finished one-shots are forgotten so the table stays as small as what plays.
    std::erase_if(voices_, [this](const auto& kv) { return !Playing(kv.second); });
}

void NullAudioDevice::Update(float unscaledDt) { Advance(unscaledDt); }

std::size_t NullAudioDevice::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [this](const auto& kv) { return Playing(kv.second); }));
}

void NullAudioDevice::ClearRecord() {
    plays_.clear();
    playCount_ = 0;
    tallies_.clear();
}

}  // namespace engine
