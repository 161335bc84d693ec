/*
 * Checks the easing curves as plain functions of progress, with no engine set up. One test walks a
 * table of curves and compares their ends and midpoints with known values. The other checks a
 * symmetry of the in-out curves and which curve the default stands for.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {
struct EaseCase {
    const char* name;
    Ease ease;
    float mid;  // value at t = 0.5
};
}  // namespace

TEST(Ease, EndPointsAreExactAndMidpointsFollowTheCurve) {
    const EaseCase cases[] = {
        {"Linear", Ease::Linear, 0.5f},
        {"InQuad", Ease::InQuad, 0.25f},
        {"OutQuad", Ease::OutQuad, 0.75f},
        {"InOutQuad", Ease::InOutQuad, 0.5f},
        {"InOutSine", Ease::InOutSine, 0.5f},
        // 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2
        {"OutBack", Ease::OutBack, 1.0876975f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared without tolerance, because a tween has to land on its end value
        // and not merely near it.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.mid, 1e-5f);
        // Progress outside 0..1 is clamped.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

TEST(Ease, InOutCurvesAreSymmetricAndDefaultIsOutQuad) {
    for (Ease e : {Ease::InOutQuad, Ease::InOutSine}) {
        for (float t : {0.1f, 0.3f, 0.45f})
            EXPECT_NEAR(EvaluateEase(e, t) + EvaluateEase(e, 1.0f - t), 1.0f, 1e-5f) << t;
    }
    EXPECT_EQ(Ease::Default, Ease::OutQuad);
    // OutQuad is 1 - (1 - t)^2, so a quarter of the time gives 1 - 0.5625 = 0.4375.
    EXPECT_NEAR(EvaluateEase(Ease::Default, 0.25f), 0.4375f, 1e-6f);
}
