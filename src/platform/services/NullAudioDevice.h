// An audio device that makes no sound: for headless runs, tests, and as the
// fallback when the sound hardware cannot be opened. Every play is recorded,
// and voices "play" for their clip's length on the device's own clock, which
// Update advances with unscaled frame time.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        int voice = kNoVoice;
        std::string resourcePath;  // the clip's "Sound/..." path
        double time = 0.0;         // device clock at the start
        double gameTime = 0.0;     // Time::time at the start
        float volume = 0.0f;
        bool loop = false;
    };
    // Older records are dropped beyond this many; playCount() keeps counting.
    static constexpr std::size_t kRecordCapacity = 4096;

    // The latest plays, oldest first: a ring that, once full, records
    // without allocating.
    class PlayLog {
    public:
        // Room for the whole ring at once, so that recording never allocates.
        PlayLog() { ring_.reserve(kRecordCapacity); }
        std::size_t size() const { return ring_.size(); }
        bool empty() const { return ring_.empty(); }
        const PlayRecord& operator[](std::size_t i) const { return ring_[(start_ + i) % ring_.size()]; }
        const PlayRecord& back() const { return (*this)[ring_.size() - 1]; }
        void push_back(PlayRecord&& r);
        void clear() {
            ring_.clear();
            start_ = 0;
        }

    private:
        std::vector<PlayRecord> ring_;
        std::size_t start_ = 0;
    };

    int PlayClip(const AudioClip& clip, float volume, bool loop) override;
    void StopVoice(int voice) override;
    void SetVoiceVolume(int voice, float volume) override;
    bool IsVoicePlaying(int voice) const override;
    float VoiceTime(int voice) const override;
    float ClipLength(const AudioClip& clip) override;
    void StopAll() override;
    void Update(float unscaledDt) override;

    // Moves the device clock (Update does this each frame).
    void Advance(double seconds);
    double now() const { return now_; }

    // Every start of a clip since the last ClearRecord(), by resource path:
    // how many, and how many of them at volume 0 (muted). Unlike plays(), never trimmed.
    struct Tally {
        std::size_t count = 0;
        std::size_t muted = 0;
    };
    const std::map<std::string, Tally, std::less<>>& tallies() const { return tallies_; }

    const PlayLog& plays() const { return plays_; }
    std::size_t playCount() const { return playCount_; }
    // Volume of a playing voice, or a negative number when it is not playing.
    float VoiceVolume(int voice) const;
    std::size_t PlayingCount() const;
    void ClearRecord();

private:
    struct Voice {
        double start = 0.0;
        float length = 0.0f;
        bool loop = false;
        float volume = 0.0f;
    };
    bool Playing(const Voice& v) const { return v.loop || now_ < v.start + v.length; }
    const Voice* Find(int voice) const;

    double now_ = 0.0;
    int nextVoice_ = 1;
    // By voice id, ascending (ids only grow): a vector, so that a play in a
    // steady frame does not allocate.
    std::vector<std::pair<int, Voice>> voices_;
    std::map<std::string, float> lengthByFile_;
    PlayLog plays_;
    std::map<std::string, Tally, std::less<>> tallies_;
    std::size_t playCount_ = 0;
};

}  // namespace engine
