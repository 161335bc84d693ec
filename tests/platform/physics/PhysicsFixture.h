// Shared set-up for the physics tests: a fresh engine with the physics module,
// and one-line builders for objects carrying a sphere or a box collider.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

// Resets the engine before and after each test, so no scene objects carry over. The builders
// return plain pointers to objects that live in the scene; do not use them after a Reset, or after
// a Step that follows their Destroy.
struct PhysicsFixture : ::testing::Test {
    void SetUp() override {
        engine::InstallPhysicsModule();
        engine::Engine::Get().Reset();
    }
    void TearDown() override { engine::Engine::Get().Reset(); }

    engine::Scene& scene() { return engine::Engine::Get().scene(); }
    void Step() { engine::Engine::Get().Step(1.0f / 60.0f); }

    // pos is a world position even under a parent. The parent's scale still reaches the collider:
    // radius 1 under a scale of (1, 3, 1) acts as 3.
    engine::GameObject* AddSphere(const std::string& name, engine::Vector3 pos, float radius, bool trigger = false,
                                  int layer = 0, engine::Transform* parent = nullptr) {
        engine::GameObject* go = scene().CreateGameObject(name, parent);
        go->transform().SetPosition(pos);
        go->SetLayer(layer);
        auto* c = go->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return go;
    }
    // size is the full edge length, so 2 puts the faces 1 from the centre. pos and euler are world
    // values, also under a turned parent.
    engine::GameObject* AddBox(const std::string& name, engine::Vector3 pos, engine::Vector3 size,
                               engine::Vector3 euler = {}, bool trigger = false, int layer = 0,
                               engine::Transform* parent = nullptr) {
        engine::GameObject* go = scene().CreateGameObject(name, parent);
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        go->SetLayer(layer);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return go;
    }
};

}  // namespace physics_test
