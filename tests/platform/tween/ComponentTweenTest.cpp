// Zoom and fade tweens reach their end values and stop with their component.
#include <gtest/gtest.h>

#include "platform/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/ComponentTweens.h"

using namespace engine;

namespace {
struct ComponentTweenTest : ::testing::Test {
    void SetUp() override {
        InstallEngineModules();
        Engine::Get().Reset();
    }
    void TearDown() override { Engine::Get().Reset(); }
    // Runs n frames of 1/60 s, so a tween of one second needs n = 60.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(1.0f / 60.0f);
    }
};
}  // namespace

TEST_F(ComponentTweenTest, OrthoSizeGlidesToItsEnd) {
    auto* cam = Engine::Get().scene().CreateGameObject("Cam")->AddComponent<Camera>();
    cam->orthographicSize = 10.0f;
    DOOrthoSize(*cam, 20.0f, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    // Thirty frames are half of the one second, so a linear glide from 10 to 20 stands near 15.
    EXPECT_NEAR(cam->orthographicSize, 15.0f, 0.5f);
    // Seventy frames in all run ten past the end, so this also shows that the size stays at 20.
    Frames(40);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 20.0f);
}

TEST_F(ComponentTweenTest, FadeStopsSilentlyWhenTheGroupIsDestroyed) {
    GameObject* go = Engine::Get().scene().CreateGameObject("Panel");
    auto* group = go->AddComponent<CanvasGroup>();
    bool completed = false;
    DOFade(*group, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    Frames(10);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_GT(group->alpha(), 0.0f);
    Engine::Get().scene().Destroy(go);
    // The fade takes 30 frames and had 10, so these 40 would reach its completion if destroying
    // the object had not ended it.
    Frames(40);
    EXPECT_FALSE(completed);
}
