/*
 * Simulates playback with a clock and a table of voices: a voice counts as playing while it loops
 * or its clip's length has not yet elapsed. Starting a clip adds a voice, a log record and a tally
 * entry. Advancing the clock is what ends voices, and the queries compare each voice with that
 * clock.
 */
#include "platform/services/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/services/WavInfo.h"
#include "platform/time/Time.h"

namespace engine {

// Once full, the oldest slot is overwritten and the start moves on. After the first overwrite
// start_ is 1, so index 0 reads slot 1 and index 4095 wraps to slot 0, the newest.
void NullAudioDevice::PlayLog::push_back(PlayRecord&& r) {
    if (ring_.size() < kRecordCapacity) {
        ring_.push_back(std::move(r));
        return;
    }
    ring_[start_] = std::move(r);
    start_ = (start_ + 1) % ring_.size();
}

int NullAudioDevice::PlayClip(const AudioClip& clip, float volume, bool loop) {
    const int id = nextVoice_++;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    // Appending keeps the table sorted because ids only grow. A non-looping clip of length 0 still
    // gets an id, but never counts as playing.
    voices_.emplace_back(id, Voice{now_, ClipLength(clip), loop, v});
    plays_.push_back(PlayRecord{id, clip.resourcePath, now_, Time::time, v, loop});
    ++playCount_;
    auto tally = tallies_.find(clip.resourcePath);
    if (tally == tallies_.end()) tally = tallies_.emplace(clip.resourcePath, Tally{}).first;
    ++tally->second.count;
    if (v <= 0.0f) ++tally->second.muted;
    return id;
}

namespace {
// The entry of `voice` in a vector sorted by voice id, or nullptr.
template <class Voices>
auto* FindVoice(Voices& voices, int voice) {
    // The binary search depends on ascending ids; erasing entries keeps that order.
    auto it = std::lower_bound(voices.begin(), voices.end(), voice,
                               [](const auto& entry, int id) { return entry.first < id; });
    return it != voices.end() && it->first == voice ? &it->second : nullptr;
}
}  // namespace

void NullAudioDevice::StopVoice(int voice) {
    std::erase_if(voices_, [voice](const auto& entry) { return entry.first == voice; });
}

void NullAudioDevice::SetVoiceVolume(int voice, float volume) {
    if (Voice* v = FindVoice(voices_, voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

const NullAudioDevice::Voice* NullAudioDevice::Find(int voice) const {
    const Voice* v = FindVoice(voices_, voice);
    return v && Playing(*v) ? v : nullptr;
}

bool NullAudioDevice::IsVoicePlaying(int voice) const { return Find(voice) != nullptr; }

float NullAudioDevice::VoiceTime(int voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    const double t = now_ - v->start;
    // A loop of 2 seconds started at 1.0 reads 1.5 when the clock is at 6.5. With an unknown
    // length there is nothing to wrap by, so the time just grows.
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
        // A failed read is cached as 0 too, so the file is not opened again on each play.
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

// Voices, the clock and the next id are left alone, so playing sounds carry on.
void NullAudioDevice::ClearRecord() {
    plays_.clear();
    playCount_ = 0;
    tallies_.clear();
}

}  // namespace engine
