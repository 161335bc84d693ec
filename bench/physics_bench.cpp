// The per-frame trigger contact pass with many planes in the air: planes are
// small trigger spheres flying at two heights over a ground box, among a few
// dozen airport boxes. Each iteration moves every plane one 60 Hz frame and
// runs the pass; the move is a tiny part of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::Vector3;

constexpr float kMapHalf = 100.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPlaneSpeed = 2.5f;

struct Sky {
    std::vector<engine::Transform*> planes;
    std::vector<Vector3> velocity;

    // onRoutes: planes fly up and down a handful of north-south lines, as on
    // a map with few long routes; otherwise they go every way over the map.
    Sky(int count, bool onRoutes) {
        engine::Engine::Get().Reset();
        engine::InstallPhysicsModule();
        engine::Scene& scene = engine::Engine::Get().scene();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-kMapHalf, kMapHalf);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);

        scene.CreateGameObject("Map")->AddComponent<engine::BoxCollider>()->SetSize({2 * kMapHalf, 0, 2 * kMapHalf});
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* airport = scene.CreateGameObject("Airport");
            airport->transform().SetPosition({across(rng), 0.5f, across(rng)});
            airport->AddComponent<engine::BoxCollider>()->SetSize({3, 1, 3});
        }
        for (int i = 0; i < count; ++i) {
            engine::GameObject* plane = scene.CreateGameObject("Plane");
            const bool outbound = i % 2 == 0;
            Vector3 pos{across(rng), outbound ? 5.0f : 4.0f, across(rng)};
            Vector3 v;
            if (onRoutes) {
                pos.x = -kMapHalf + 20.0f * static_cast<float>(i % 10);
                v = {0, 0, outbound ? kPlaneSpeed : -kPlaneSpeed};
            } else {
                const float a = angle(rng);
                v = {std::cos(a) * kPlaneSpeed, 0, std::sin(a) * kPlaneSpeed};
            }
            plane->transform().SetPosition(pos);
            plane->SetTag("Plane");
            auto* c = plane->AddComponent<engine::SphereCollider>();
            c->SetRadius(0.5f);
            c->SetTrigger(true);
            planes.push_back(&plane->transform());
            velocity.push_back(v);
        }
    }
    ~Sky() { engine::Engine::Get().Reset(); }

    void Fly() {
        for (size_t i = 0; i < planes.size(); ++i) {
            Vector3 p = planes[i]->localPosition() + velocity[i] * kFrame;
            if (p.x < -kMapHalf || p.x > kMapHalf) velocity[i].x = -velocity[i].x;
            if (p.z < -kMapHalf || p.z > kMapHalf) velocity[i].z = -velocity[i].z;
            planes[i]->SetLocalPosition(p);
        }
    }
};

void Report(benchmark::State& state) {
    const auto& s = engine::Physics::LastContactStats();
    state.counters["colliders"] = static_cast<double>(s.colliders);
    state.counters["candidates"] = static_cast<double>(s.candidateTests);
    state.counters["overlapping"] = static_cast<double>(s.overlappingPairs);
}

void BM_ContactPass(benchmark::State& state) {
    Sky sky(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        sky.Fly();
        engine::Physics::UpdateContacts();
    }
    Report(state);
}
BENCHMARK(BM_ContactPass)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ContactPassOnRoutes(benchmark::State& state) {
    Sky sky(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        sky.Fly();
        engine::Physics::UpdateContacts();
    }
    Report(state);
}
BENCHMARK(BM_ContactPassOnRoutes)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

