/*
 * Runs the frame from callbacks that modules register. Systems and passes are sorted as they are
 * added, so Step and Render simply walk them. Reset swaps the scene but keeps every registration.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace engine {

Engine& Engine::Get() {
    static Engine e;
    return e;
}

Engine::Engine() : scene_(std::make_unique<Scene>()) {}

Engine::SystemId Engine::AddSystem(FramePhase phase, int order, std::function<void()> fn) {
    const SystemId id = nextSystemId_++;
    systems_.push_back({phase, order, std::move(fn), id});
    // Stable, so equal orders keep registration order: orders 10, 0, 10 in one phase run as 0,
    // first 10, second 10.
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Engine::RemoveSystem(SystemId id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Engine::AddRenderPass(int order, std::function<void(DrawList&)> fn) {
    passes_.push_back({order, std::move(fn)});
    std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void Engine::AddResetHook(std::function<void()> fn) { resetHooks_.push_back(std::move(fn)); }

void Engine::RunPhase(FramePhase p) {
    // A system must not add or remove systems here: changing the vector invalidates this loop's
    // iterator.
    for (auto& s : systems_)
        if (s.phase == p) s.fn();
}

void Engine::Step(float unscaledDt) {
    inStep_ = true;
    Time::Advance(unscaledDt);
    scene_->RunStart();
    scene_->RunUpdate();
    RunPhase(FramePhase::AfterUpdate);
    scene_->RunLateUpdate();
    RunPhase(FramePhase::AfterLateUpdate);
    scene_->FlushDestroyed();
    RunPhase(FramePhase::EndOfFrame);
    inStep_ = false;
}

void Engine::Render(DrawList& out) {
    out.Clear();
    for (auto& p : passes_) p.fn(out);
}

void Engine::Reset() {
    scene_->Clear();
    // Hooks still see the old scene, already cleared; the new one, clock and input resets follow.
    for (auto& h : resetHooks_) h();
    scene_ = std::make_unique<Scene>();
    Time::Reset();
    Input::Reset();
    quitRequested = false;
}

}  // namespace engine
