/*
 * Plays clips through SDL_mixer and hands out increasing voice ids for them. PlayClip loads or
 * reuses the decoded chunk, picks an idle mixer channel and records the voice twice: in voices_ by
 * id and in channelVoice_ by channel. Later calls use an id only while both records agree and the
 * channel is still playing, so an old id cannot touch a newer sound. Update drops the voices that
 * have ended. When the device did not open, every playback call goes to the silent fallback
 * instead.
 */
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace engine {

namespace {
// 44.1 kHz stereo is what every output takes; 22 kHz mono clips are converted on load.
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 frames a second, 1024 frames are about 23 ms of sound. A smaller buffer would shorten
// the delay before a sound is heard but leave less time to refill it.
constexpr int kBufferFrames = 1024;

// A playback device node of the kernel's sound layer ("/dev/snd/pcmC0D0p").
bool HasAlsaPlayback() {
    // With the error code, a missing /dev/snd gives an empty walk and so false, not an exception.
    // The final p marks playback; capture nodes end in c.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64 and 1.7 gives 128.
int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

void SdlAudioDevice::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }

// Each failure undoes the steps before it and leaves open_ false, which is what sends later calls
// to the fallback.
SdlAudioDevice::SdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(fmt::format("Audio: cannot start SDL audio ({}); the game plays silently", SDL_GetError()));
        return;
    }
    sdlAudioInited_ = true;
    // With no sound server SDL falls back to ALSA, whose library prints a
    // screenful of errors when there is no sound card at all: a machine
    // without one simply plays silently (SDL_AUDIODRIVER set by the user is
    // taken as given).
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!SDL_getenv("SDL_AUDIODRIVER") && driver && std::string_view(driver) == "alsa" && !HasAlsaPlayback()) {
        Log::Info("Audio: no sound card; the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInited_ = false;
        return;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; OGG is optional
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        Log::Warning(fmt::format("Audio: cannot open the audio device ({}); the game plays silently", Mix_GetError()));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInited_ = false;
        return;
    }
    Uint16 format = 0;
    // The mixer may have opened with another format than the one asked for, so the length
    // calculations use what it reports.
    Mix_QuerySpec(&frequency_, &format, &channels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), kNoVoice);
    // PlayClip removes a channel's former voice before adding the new one, so voices_ never
    // outgrows this reservation.
    voices_.reserve(kMaxChannels);
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    // Order matters: playback stops before the chunks it reads are freed, and the chunks are freed
    // while the mixer is still open.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (sdlAudioInited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Chunks are cached by file path and kept until the destructor, so the returned pointer stays
// valid while a channel plays it. A failed load is stored as null too, which keeps the same path
// from being tried and logged on every play.
Mix_Chunk* SdlAudioDevice::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.filePath);
    if (it == chunks_.end()) {
        ChunkPtr chunk(clip.filePath.empty() ? nullptr : Mix_LoadWAV(clip.filePath.c_str()));
        if (!chunk)
            Log::Error(fmt::format("Audio: cannot load {} from '{}' ({})", clip.resourcePath, clip.filePath,
                                   Mix_GetError()));
        it = chunks_.emplace(clip.filePath, std::move(chunk)).first;
    }
    return it->second.get();
}

// Loaded chunks are already in the output format, so byte length gives duration. With 16-bit
// stereo at 44100 Hz a second is 176400 bytes, and 352800 bytes last 2 s.
float SdlAudioDevice::ChunkSeconds(const Mix_Chunk& chunk) const {
    const double bytesPerSecond = static_cast<double>(frequency_) * channels_ * bytesPerSample_;
    return bytesPerSecond > 0 ? static_cast<float>(chunk.alen / bytesPerSecond) : 0.0f;
}

// Returns the first idle channel. If all are busy, the channel count doubles, 16 to 32 to 64, and
// the first new channel has the old count as its index. Returns -1 at the limit or when the mixer
// grants no more.
int SdlAudioDevice::FreeChannel() {
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    const int have = static_cast<int>(channelVoice_.size());
    if (have >= kMaxChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
    channelVoice_.resize(static_cast<std::size_t>(now), kNoVoice);
    return now > have ? have : -1;
}

int SdlAudioDevice::PlayClip(const AudioClip& clip, float volume, bool loop) {
    if (!open_) return fallback_.PlayClip(clip, volume, loop);
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return kNoVoice;
    const int ch = FreeChannel();
    if (ch < 0) {
        if (!busyReported_) Log::Warning(fmt::format("Audio: all {} channels busy; sounds are dropped", kMaxChannels));
        // Warns once for the life of the device, not for every dropped sound.
        busyReported_ = true;
        return kNoVoice;
    }
    // The level goes on before the start so the first samples are not heard too loud.
    Mix_Volume(ch, MixerVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Error(fmt::format("Audio: cannot play {} ({})", clip.resourcePath, Mix_GetError()));
        return kNoVoice;
    }
    // The channel's last voice may have ended without an Update since, so its record is removed
    // here to keep one voice to a channel.
    const int previous = channelVoice_[static_cast<std::size_t>(ch)];
    if (previous != kNoVoice) std::erase_if(voices_, [previous](const auto& kv) { return kv.first == previous; });
    const int id = nextVoice_++;
    channelVoice_[static_cast<std::size_t>(ch)] = id;
    // Appending keeps voices_ sorted, because nextVoice_ only grows; Entry's binary search depends
    // on that. The clip's own length is preferred, and the chunk's is used when that is zero.
    voices_.emplace_back(id, Voice{ch, SDL_GetTicks(), clip.length > 0.0f ? clip.length : ChunkSeconds(*chunk), loop});
    return id;
}

// Finds the record whether or not the voice still sounds; Find adds that check.
std::vector<std::pair<int, SdlAudioDevice::Voice>>::const_iterator SdlAudioDevice::Entry(int voice) const {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const auto& kv, int id) { return kv.first < id; });
    return it != voices_.end() && it->first == voice ? it : voices_.end();
}

const SdlAudioDevice::Voice* SdlAudioDevice::Find(int voice) const {
    auto it = Entry(voice);
    if (it == voices_.end()) return nullptr;
    const int ch = it->second.channel;
    // A channel freed by a finished sound may since carry another voice.
    if (channelVoice_[static_cast<std::size_t>(ch)] != voice || !Mix_Playing(ch)) return nullptr;
    return &it->second;
}

void SdlAudioDevice::StopVoice(int voice) {
    if (!open_) return fallback_.StopVoice(voice);
    if (const Voice* v = Find(voice)) Mix_HaltChannel(v->channel);
    // Looked up separately from Find, so that a voice that has already ended loses its record too.
    auto it = Entry(voice);
    if (it == voices_.end()) return;
    channelVoice_[static_cast<std::size_t>(it->second.channel)] = kNoVoice;
    voices_.erase(it);
}

void SdlAudioDevice::SetVoiceVolume(int voice, float volume) {
    if (!open_) return fallback_.SetVoiceVolume(voice, volume);
    if (const Voice* v = Find(voice)) Mix_Volume(v->channel, MixerVolume(volume));
}

bool SdlAudioDevice::IsVoicePlaying(int voice) const {
    if (!open_) return fallback_.IsVoicePlaying(voice);
    return Find(voice) != nullptr;
}

float SdlAudioDevice::VoiceTime(int voice) const {
    if (!open_) return fallback_.VoiceTime(voice);
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    const float t = static_cast<float>(SDL_GetTicks() - v->startTicks) / 1000.0f;
    // A looping voice wraps: 6 s into a 2.5 s clip gives 1 s. A single play stops at the clip's
    // length.
    return v->loop && v->length > 0.0f ? std::fmod(t, v->length) : std::min(t, v->length);
}

float SdlAudioDevice::ClipLength(const AudioClip& clip) {
    if (!open_) return fallback_.ClipLength(clip);
    // A known length avoids loading the file.
    if (clip.length > 0.0f) return clip.length;
    const Mix_Chunk* chunk = Chunk(clip);
    return chunk ? ChunkSeconds(*chunk) : 0.0f;
}

void SdlAudioDevice::StopAll() {
    if (!open_) return fallback_.StopAll();
    // Channel -1 stands for all channels. Ids handed out earlier then find no record and count as
    // not playing.
    Mix_HaltChannel(-1);
    voices_.clear();
    std::fill(channelVoice_.begin(), channelVoice_.end(), kNoVoice);
}

void SdlAudioDevice::Update(float unscaledDt) {
    if (!open_) return fallback_.Update(unscaledDt);
    // Voices whose sound has ended are forgotten; their channels are free already.
    std::erase_if(voices_, [this](const auto& kv) {
        const int ch = kv.second.channel;
        if (Mix_Playing(ch)) return false;
        // The channel is cleared only if it still names this voice, so a newer owner would keep
        // its entry.
        if (channelVoice_[static_cast<std::size_t>(ch)] == kv.first) channelVoice_[static_cast<std::size_t>(ch)] = kNoVoice;
        return true;
    });
}

}  // namespace engine
