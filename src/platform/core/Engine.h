// The frame loop shared by the window and the headless backends, and the
// owner of the live scene. One frame (Step):
//   1. the frame clock advances
//   2. Start of components that have not started
//   3. Update of every active component, in the order they were added
//   4. AfterUpdate systems, in their order (routines, tweens, physics contacts)
//   5. LateUpdate
//   6. AfterLateUpdate systems
//   7. objects destroyed during the frame are freed
//   8. EndOfFrame systems (the preference store commits here)
// Rendering is separate: Render() runs the render passes in order into a
// DrawList that the backend draws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"

namespace engine {

enum class FramePhase { AfterUpdate, AfterLateUpdate, EndOfFrame };

class Engine {
public:
    static Engine& Get();

    Scene& scene() { return *scene_; }

    void Step(float unscaledDt);
    void Render(DrawList& out);
    // Whether a Step is running: work asked for during a frame can wait for
    // its end, work asked for between frames (a test, a script) cannot.
    bool InStep() const { return inStep_; }

    // Systems run every frame in their phase, lower order first. Registration
    // happens once per module; Reset() does not remove them. A system that
    // belongs to an object (a game run's commit) is removed with the id
    // returned here when the object goes; never from inside a system.
    using SystemId = uint64_t;
    SystemId AddSystem(FramePhase phase, int order, std::function<void()> fn);
    void RemoveSystem(SystemId id);
    size_t SystemCount() const { return systems_.size(); }
    // Render passes fill the frame's draw list, lower order first (world, then canvases).
    void AddRenderPass(int order, std::function<void(DrawList&)> fn);
    // Called by Reset() so modules can drop their per-run state.
    void AddResetHook(std::function<void()> fn);

    // A fresh scene, clock and input; modules' reset hooks run (tests use this).
    void Reset();

    // Set by the backend: the game asked to quit (e.g. a quit button).
    bool quitRequested = false;

private:
    Engine();
    struct System {
        FramePhase phase;
        int order;
        std::function<void()> fn;
        SystemId id;
    };
    struct Pass {
        int order;
        std::function<void(DrawList&)> fn;
    };
    void RunPhase(FramePhase p);
    std::unique_ptr<Scene> scene_;
    bool inStep_ = false;
    std::vector<System> systems_;
    SystemId nextSystemId_ = 1;
    std::vector<Pass> passes_;
    std::vector<std::function<void()>> resetHooks_;
};

}  // namespace engine
