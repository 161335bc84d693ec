// Frame clock: the frame's duration in scaled game time and in unscaled time.
// Advanced once per frame by the frame loop; read by everything else.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;          // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    static inline float timeScale = 1.0f;
    static inline double time = 0.0;          // scaled seconds since start
    static inline double unscaledTime = 0.0;  // unscaled seconds since start
    static inline int64_t frameCount = 0;

    static void Advance(float unscaledDt) {
        unscaledDeltaTime = unscaledDt;
        deltaTime = unscaledDt * timeScale;
        time += deltaTime;
        unscaledTime += unscaledDt;
        ++frameCount;
    }
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        time = unscaledTime = 0.0;
        frameCount = 0;
    }
};

}  // namespace engine
