// Shared set-up for the world rendering tests: a fresh engine, a fixed
// 800 x 600 screen and helpers for cameras and renderers.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/Scene.h"

namespace rendertest {

struct RenderFixture : ::testing::Test {
    int savedWidth = 0;
    int savedHeight = 0;
    engine::DrawList list;

    void SetUp() override {
        engine::InstallRenderModule();
        engine::Engine::Get().Reset();
        savedWidth = engine::Screen::width;
        savedHeight = engine::Screen::height;
        engine::Screen::width = 800;
        engine::Screen::height = 600;
    }
    void TearDown() override {
        engine::Engine::Get().Reset();
        engine::Screen::width = savedWidth;
        engine::Screen::height = savedHeight;
    }
    engine::Scene& scene() { return engine::Engine::Get().scene(); }

    // Looks straight down from `pos`: screen right is +x, screen up is +z.
    engine::Camera* TopDownCamera(engine::Vector3 pos = {0, 50, 0}, float size = 10.0f) {
        return MakeCamera(pos, {90, 0, 0}, size);
    }
    engine::Camera* MakeCamera(engine::Vector3 pos, engine::Vector3 euler, float size) {
        engine::GameObject* go = scene().CreateGameObject("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        return cam;
    }
    template <class T>
    T* Add(const char* name, engine::Vector3 pos = {}, engine::Transform* parent = nullptr) {
        engine::GameObject* go = scene().CreateGameObject(name, parent);
        go->transform().SetPosition(pos);
        return go->AddComponent<T>();
    }
    // Renders the world pass alone (other modules' passes may be installed in this binary).
    void RenderWorld() {
        list.Clear();
        engine::WorldRenderer::Get().Render(list);
    }
};

}  // namespace rendertest
