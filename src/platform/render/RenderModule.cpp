/*
 * Hooks the world rendering components into the engine: their types go to the component registry,
 * their per-frame steps and the render pass to the engine. The reset hook reseeds the particle
 * random source and resets the world renderer, so random effects start again from the default
 * seed.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleRandom.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/scene/ComponentRegistry.h"

namespace engine {

void InstallRenderModule() {
    static bool installed = false;
    if (installed) return;
    // The flag is set before anything is registered, so a repeated call returns early and adds no
    // second step, pass or hook.
    installed = true;

    auto& reg = ComponentRegistry::Get();
    reg.Register<Camera>();
    reg.Register<ShapeRenderer>();
    reg.Register<SpriteRenderer>();
    reg.Register<WorldText>();
    reg.Register<PolylineRenderer>();
    reg.Register<ParticleSystem>();
    reg.Register<Animator>();

    Engine& e = Engine::Get();
    e.AddSystem(FramePhase::AfterUpdate, 40, [] { ParticleSystem::StepAll(); });
    e.AddSystem(FramePhase::AfterUpdate, 50, [] { Animator::StepAll(); });
    e.AddRenderPass(100, [](DrawList& out) { WorldRenderer::Get().Render(out); });
    e.AddResetHook([] {
        ParticleRandom::Seed(ParticleRandom::kDefaultSeed);
        WorldRenderer::Get().Reset();
    });
}

}  // namespace engine
