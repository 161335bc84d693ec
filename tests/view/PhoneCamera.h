// The game's main camera on a portrait phone screen (720x1280), with the view
// components registered: what the world view, its panels and the route input
// stand on in a test.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "view/ViewComponents.h"

inline engine::Camera* SpawnPhoneCamera() {
    RegisterViewComponents();
    engine::Screen::width = 720;
    engine::Screen::height = 1280;
    const engine::GameObject* tmpl = engine::Resources::LoadPrefab("Prefab/MainCamera");
    if (!tmpl) {
        ADD_FAILURE() << "Prefab/MainCamera did not load";
        return nullptr;
    }
    return engine::Engine::Get().scene().Instantiate(*tmpl)->GetComponent<engine::Camera>();
}
