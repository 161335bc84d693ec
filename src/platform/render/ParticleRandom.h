// Deterministic random numbers for particle effects. Every ParticleSystem owns
// a small xorshift generator seeded, when it starts playing, from the global
// sequence here; Seed() makes a whole run (or a test) repeat exactly.
#pragma once
#include <cstdint>

namespace engine {

// xorshift32: tiny, fast and good enough for sparks and coins.
struct XorShift32 {
    uint32_t state = 0x9E3779B9u;

    explicit XorShift32(uint32_t seed = 0x9E3779B9u) { Reseed(seed); }
    void Reseed(uint32_t seed) { state = seed != 0 ? seed : 0x9E3779B9u; }  // zero is a fixed point
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // In [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
};

class ParticleRandom {
public:
    static constexpr uint32_t kDefaultSeed = 20240611u;
    // Restarts the global sequence (Engine::Reset does this with kDefaultSeed).
    static void Seed(uint32_t seed) { Source().Reseed(seed); }
    // The seed for the next effect that starts playing.
    static uint32_t NextSeed() { return Source().Next(); }
    // Where the sequence stands; Seed(State()) later puts it back there.
    static uint32_t State() { return Source().state; }

private:
    static XorShift32& Source() {
        static XorShift32 g(kDefaultSeed);
        return g;
    }
};

}  // namespace engine
