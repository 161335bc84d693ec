// The shared random generator of the game. Unseeded (from the device's
// entropy) unless InitState gives a seed, so that scenario runs repeat.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed) { Engine().seed(seed); }
    static void Randomize() { Engine().seed(std::random_device{}()); }
    // Whole numbers in [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
    }
    // Floats in [min, max].
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(Engine());
    }
    static float value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937& Engine() {
        static std::mt19937 e{std::random_device{}()};
        return e;
    }
};

}  // namespace engine
