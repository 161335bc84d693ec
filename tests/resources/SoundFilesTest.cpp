// The shipped clips: one for every sound the game plays, short and clean
// effects, and a music loop whose end runs into its start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/SoundMgr.h"

namespace {

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<int> samples;  // 16-bit, interleaved
    double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
};

// A 16-bit PCM WAVE file; empty samples when it is anything else.
Pcm ReadPcm16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pcm pcm;
    auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return pcm;
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = u32(at + 4);
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            if (u16(at + 8) != 1) return pcm;  // PCM only
            pcm.channels = int(u16(at + 10));
            pcm.rate = int(u32(at + 12));
            bits = int(u16(at + 22));
        } else if (id == "data" && bits == 16) {
            for (size_t k = 0; k + 1 < size; k += 2) pcm.samples.push_back(int16_t(u16(at + 8 + k)));
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

std::string ClipPath(std::string_view name) { return std::string(AR_RESOURCES_DIR) + "/Sound/" + std::string(name) + ".wav"; }

// A sample this close to full scale is clipping, or will when two sounds overlap.
constexpr int kPeakLimit = int(0.9 * 32767);

TEST(SoundFiles, EveryEffectIsShortCleanAndBelowFullScale) {
    for (const std::string_view name : SoundMgr::CLIPS) {
        if (name == SoundMgr::MUSIC_BGM) continue;
        SCOPED_TRACE(std::string(name));
        const Pcm pcm = ReadPcm16(ClipPath(name));
        ASSERT_FALSE(pcm.samples.empty()) << "missing or not 16-bit PCM";
        EXPECT_GT(pcm.Seconds(), 0.01);
        EXPECT_LE(pcm.Seconds(), 1.5) << "an effect is a moment, not a tune";
        int peak = 0;
        for (int s : pcm.samples) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, kPeakLimit);
        EXPECT_GE(peak, int(0.3 * 32767)) << "too quiet to hear over the music";
        // It starts and stops at silence: no step to click at either end.
        EXPECT_LE(std::abs(pcm.samples.front()), 330);
        EXPECT_LE(std::abs(pcm.samples.back()), 330);
    }
}

TEST(SoundFiles, TheMusicLoopsWithoutAClickAtTheSeam) {
    const Pcm pcm = ReadPcm16(ClipPath(SoundMgr::MUSIC_BGM));
    ASSERT_EQ(pcm.channels, 1);
    ASSERT_GT(pcm.samples.size(), 2u);
    EXPECT_GE(pcm.Seconds(), 8.0);
    int peak = 0;
    for (int s : pcm.samples) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, kPeakLimit);
    // The jump from the last sample back to the first is no bigger than the
    // steps the music takes around it.
    std::vector<int> steps;
    for (size_t i = 1; i < pcm.samples.size(); ++i) steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int typicalLargeStep = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(pcm.samples.front() - pcm.samples.back()), typicalLargeStep);
    // And the level on both sides of the seam matches (no drop-out or swell).
    auto rms = [&](size_t from, size_t n) {
        double sum = 0;
        for (size_t i = from; i < from + n; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
        return std::sqrt(sum / double(n));
    };
    const size_t window = size_t(pcm.rate) / 10;
    const double head = rms(0, window), tail = rms(pcm.samples.size() - window, window);
    EXPECT_LT(std::abs(head - tail), 0.5 * std::max(head, tail));
}

}  // namespace
