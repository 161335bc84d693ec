/*
 * Evaluates each easing curve as a closed formula, after settling both ends.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

float EvaluateEase(Ease ease, float t) {
    // Early returns keep rounding in the formulas from missing the exact end values.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            {
                // The second half mirrors the first: t = 0.75 gives u = 0.5 and a result of 0.875.
                const float u = -2.0f * t + 2.0f;
                return 1.0f - u * u * 0.5f;
            }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // Halfway, at u = -0.5, this is already about 1.088.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutSine:
            return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
    }
    return t;
}

}  // namespace engine
