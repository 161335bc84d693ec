// Easing curves for tweens: map linear progress 0..1 to eased progress.
// Ease::Default is OutQuad (fast start, gentle stop); every tween uses it
// unless told otherwise, so "the library's default easing" means OutQuad.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutBack,  // overshoots past 1 and settles back: windows popping open
    InOutSine,
    Default = OutQuad,
};

// Eased progress for t in [0, 1]; t is clamped, and every curve returns
// exactly 0 at 0 and exactly 1 at 1 so tweens land on their end values.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
