/*
 * Walks the chunks of a WAVE file until it reaches the sample data, keeping the format fields and
 * the data size. The samples themselves are never read. Playing time then follows from the data
 * size divided by the bytes used per second.
 */
#include "platform/services/WavInfo.h"

#include <array>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
// Assembles little-endian bytes whatever the host's byte order: 44 AC 00 00 in hex gives 44100.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
}  // namespace

float WavInfo::LengthSeconds() const {
    // For 44100 Hz, 2 channels and 16 bits this is 176400, so 352800 data bytes last 2 seconds.
    // Zero fields, or fewer than 8 bits, give length 0.
    const double bytesPerSecond = static_cast<double>(sampleRate) * channels * (bitsPerSample / 8);
    return bytesPerSecond > 0 ? static_cast<float>(dataBytes / bytesPerSecond) : 0.0f;
}

std::optional<WavInfo> ReadWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) return std::nullopt;

    WavInfo info;
    bool haveFormat = false;
    // Chunks follow one another, each padded to an even size; "fmt " comes before "data".
    for (int guard = 0; guard < 64; ++guard) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
        const std::uint32_t size = U32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> body{};
            // The size check also keeps the unsigned subtraction in the seek below from wrapping.
            if (size < body.size() || !in.read(reinterpret_cast<char*>(body.data()), body.size())) return std::nullopt;
            const std::uint16_t format = U16(body.data());
            if (format != 1 && format != 0xFFFE) return std::nullopt;  // PCM or extensible PCM
            info.channels = U16(body.data() + 2);
            info.sampleRate = static_cast<int>(U32(body.data() + 4));
            info.bitsPerSample = U16(body.data() + 14);
            haveFormat = true;
            // Skips any format extension and the pad byte: a size of 18 skips 2 more bytes.
            in.seekg(static_cast<std::streamoff>(size - body.size() + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            info.dataBytes = size;
            return info;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1u)), std::ios::cur);
        }
    }
    // Reached after 64 chunks without sample data, which bounds the walk on malformed files.
    return std::nullopt;
}

}  // namespace engine
