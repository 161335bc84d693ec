// Shared fixture for the tween and routine tests: a fresh engine with the
// tween module installed, and frame stepping at a fixed delta.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenModule.h"

namespace tweentest {

inline constexpr float kDt = 1.0f / 60.0f;

struct EngineFixture : ::testing::Test {
    void SetUp() override {
        engine::InstallTweenModule();
        engine::Engine::Get().Reset();
    }
    void TearDown() override { engine::Engine::Get().Reset(); }
    engine::Scene& scene() { return engine::Engine::Get().scene(); }
    static void Steps(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(dt);
    }
};

inline ::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-4f) {
    if (engine::Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

}  // namespace tweentest
