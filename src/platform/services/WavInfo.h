// Reads the header of a RIFF/WAVE file: enough to know how long a clip plays
// without decoding it (the null audio device and clip lengths).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;

    float LengthSeconds() const;
};

// Nothing when the file is missing or not a PCM WAVE file.
std::optional<WavInfo> ReadWavInfo(const std::string& path);

}  // namespace engine
