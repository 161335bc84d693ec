#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/math/Matrix4x4.h"

using namespace engine;

// The product adds columns side by side; each entry must come out bit for
// bit as the plain row-times-column sum, so that drawing and tests that
// compare exact screen points see no change.
TEST(Matrix4x4Test, TheProductIsTheRowByColumnSumToTheBit) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
    for (int n = 0; n < 200; ++n) {
        Matrix4x4 a, b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                a.m[c][r] = n % 5 == 0 && r == c ? -0.0f : any(rng);
                b.m[c][r] = n % 7 == 0 && r != c ? 0.0f : any(rng);
            }
        const Matrix4x4 got = a * b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float want = 0.0f;
                for (int k = 0; k < 4; ++k) want += a.At(r, k) * b.At(k, c);
                EXPECT_EQ(std::memcmp(&want, &got.m[c][r], sizeof want), 0)
                    << "case " << n << " row " << r << " col " << c << ": " << want << " vs " << got.m[c][r];
            }
    }
}
