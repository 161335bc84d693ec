// Shared set-up for the checks of the shipped world pieces: the real resource
// folder, a portrait screen, and a builder that lays the map out the way the
// world view does at start-up (an airport copy on every point of every area).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace worldtest {

constexpr int kAreas = 5;
constexpr int kAirportsPerArea = 5;
constexpr int kModels = 5;

struct WorldFixture : ::testing::Test {
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override {
        engine::InstallEngineModules();
        engine::Engine::Get().Reset();
        engine::Log::SetStderr(false);
        engine::Resources::SetRoot(AR_RESOURCES_DIR);
        savedWidth = engine::Screen::width;
        savedHeight = engine::Screen::height;
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
    }
    void TearDown() override {
        engine::Engine::Get().Reset();
        engine::Screen::width = savedWidth;
        engine::Screen::height = savedHeight;
    }
    static engine::Scene& scene() { return engine::Engine::Get().scene(); }

    // A live copy of a prefab; fails the test when it does not load.
    static engine::GameObject* Spawn(const std::string& path, engine::Transform* parent = nullptr) {
        const engine::GameObject* tmpl = engine::Resources::LoadPrefab(path);
        EXPECT_NE(tmpl, nullptr) << path;
        return tmpl ? scene().Instantiate(*tmpl, parent) : nullptr;
    }
    static engine::Transform* Child(engine::GameObject* go, const std::string& path) {
        engine::GameObject* c = go ? go->Find(path) : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c ? &c->transform() : nullptr;
    }

    // The map with every area's airports in place, as the world view builds it.
    struct World {
        engine::GameObject* level = nullptr;
        engine::Camera* camera = nullptr;
        std::vector<engine::GameObject*> airports;  // global order: area by area, point by point
    };
    static World BuildWorld() {
        World w;
        engine::GameObject* cam = Spawn("Prefab/MainCamera");
        w.camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
        w.level = Spawn("Prefab/Level");
        if (!w.level) return w;
        engine::GameObject* areaRoot = w.level->Find("AreaRoot");
        if (!areaRoot) return w;
        int number = 0;
        for (const auto& area : areaRoot->children()) {
            engine::GameObject* points = area->Find("PointRoot");
            if (!points) continue;
            for (const auto& point : points->children()) {
                engine::GameObject* ap = Spawn("Prefab/Airport/Airport1");
                if (!ap) return w;
                ap->transform().SetPosition(point->transform().position());
                if (auto* label = ap->Find("txtNum/txtNum"))
                    if (auto* t = label->GetComponent<engine::WorldText>()) t->text = std::to_string(++number);
                w.airports.push_back(ap);
            }
        }
        return w;
    }

    // Shows model `index` (0..4) of an airport, as the world view does by level.
    static void ShowModel(engine::GameObject* airport, int index) {
        engine::GameObject* holder = airport->Find("airport");
        if (!holder) return;
        int i = 0;
        for (const auto& m : holder->children()) m->SetActive(i++ == index);
    }
};

}  // namespace worldtest
