/*
 * Hands out crash and landing effects from the object pool and gives each the components it needs,
 * whether the object is new or reused. The same prepare functions serve play and warming, so
 * warmed objects come out ready. Warming keeps a fixed order: read how long each effect lives,
 * turn that and the number of routes into the most that can be out together, then fill one pool
 * after another up to that number.
 */
#include "view/FlightEffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/AutoRecycle.h"
#include "core/ObjectPool.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "routes/PlaneProxy.h"
#include "view/EventMgr.h"
#include "view/FxGainProxy.h"
#include "view/SkullProxy.h"
#include "world/AreaInfo.h"
#include "world/WorldMgr.h"

namespace {

constexpr const char* kSkull = "skull";
constexpr const char* kParticles = "Particle";
constexpr const char* kBlast = "NukeExplosionFire";
constexpr const char* kLabel = "FX_Gain";

// Adds the component just when it is absent, so an object can pass through here each time it
// leaves the pool.
SkullProxy* PrepareSkull(engine::GameObject& go) {
    SkullProxy* marker = go.GetComponent<SkullProxy>();
    return marker ? marker : go.AddComponent<SkullProxy>();
}

void PrepareBlast(engine::GameObject& go) {
    if (!go.GetComponent<AutoRecycle>()) go.AddComponent<AutoRecycle>();
}

FxGainProxy* PrepareLabel(engine::GameObject& go) {
    // The label finds its recycle hook when it wakes, so the hook comes first.
    if (!go.GetComponent<EventMgr>()) go.AddComponent<EventMgr>();
    FxGainProxy* label = go.GetComponent<FxGainProxy>();
    return label ? label : go.AddComponent<FxGainProxy>();
}

// The longest an effect plays once woken: its particle systems' emission and
// last particles, and its animators' one-shot default clips.
float LongestLife(const engine::GameObject& go) {
    float life = 0.0f;
    std::vector<engine::ParticleSystem*> systems;
    go.GetComponentsInChildren(systems, true);
    // Looping systems have no end of their own and are left out. A system lasting 1 s whose
    // particles live 0.5 to 2 s counts as 3 s, since the last particle may be born at the very
    // end.
    for (const engine::ParticleSystem* ps : systems)
        if (!ps->loop) life = std::max(life, ps->duration + std::max(ps->lifetime.x, ps->lifetime.y));
    std::vector<engine::Animator*> animators;
    go.GetComponentsInChildren(animators, true);
    for (const engine::Animator* a : animators)
        if (const engine::AnimationClip* clip = a->FindClip(a->defaultClip); clip && !clip->loop)
            life = std::max(life, clip->duration);
    return life;
}

float SkullLife(const SkullProxy& marker) { return marker.duration + 2.0f * SkullProxy::SCALE_TIME; }

// How many events at least `gap` seconds apart fit in `life` seconds.
size_t EventsWithin(float life, float gap) {
    // The event at time zero counts too, hence the + 1: with a life of 5 and a gap of 2, events at
    // 0, 2 and 4 give floor(2.5) + 1 = 3. The gap must be above zero; a negative life counts as
    // zero and gives 1.
    return static_cast<size_t>(std::floor(std::max(life, 0.0f) / gap)) + 1;
}

// The most that a world of `routes` routes can have out at once, per kind:
// a crash takes two planes, every flight's end leaves a label.
size_t CrashesWithin(int routes, float life) {
    const float gap = PlaneProxy::START_DISTANCE / PlaneProxy::moveSpeed;
    // Halves the number of planes and rounds up: 3 routes with 3 events each are 9 planes, and (9
    // + 1) / 2 = 5 crashes.
    return (static_cast<size_t>(std::max(routes, 0)) * EventsWithin(life, gap) + 1) / 2;
}
size_t FlightEndsWithin(int routes, float life) {
    return static_cast<size_t>(std::max(routes, 0)) * EventsWithin(life, PlaneProxy::LANDING_TIME);
}

// Lives of the three effects, read from one of each taken from the pool.
FlightEffects::Lives ReadLives() {
    FlightEffects::Lives lives;
    ObjectPool& pool = ObjectPool::Instance();
    pool.Warm({}, kSkull, 1, [&](engine::GameObject& go) { lives.skull = SkullLife(*PrepareSkull(go)); });
    pool.Warm(kParticles, kBlast, 1, [&](engine::GameObject& go) {
        PrepareBlast(go);
        lives.blast = LongestLife(go);
    });
    pool.Warm(kParticles, kLabel, 1, [&](engine::GameObject& go) {
        PrepareLabel(go);
        lives.label = LongestLife(go);
    });
    return lives;
}

}  // namespace

namespace FlightEffects {

engine::GameObject* Skull() {
    engine::GameObject* go = ObjectPool::Instance().Get(kSkull);
    if (go) PrepareSkull(*go);
    return go;
}

engine::GameObject* Blast() {
    engine::GameObject* go = ObjectPool::Instance().Get(kParticles, kBlast);
    if (go) PrepareBlast(*go);
    return go;
}

FxGainProxy* GainLabel() {
    engine::GameObject* go = ObjectPool::Instance().Get(kParticles, kLabel);
    return go ? PrepareLabel(*go) : nullptr;
}

Counts MostAtOnce(int routes, const Lives& lives) {
    return {CrashesWithin(routes, lives.skull), CrashesWithin(routes, lives.blast),
            FlightEndsWithin(routes, lives.label)};
}

int MostRoutes() {
    int routes = 0;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        const int n = static_cast<int>(area->AirportList().size());
        // Counts each pair of airports once: 4 airports give 4 * 3 / 2 = 6 routes, and an area
        // with one or none adds nothing.
        routes += n * (n - 1) / 2;
    }
    return routes;
}

void WarmPools(int routes) {
    PoolWarmer warmer(routes);
    // Even with no limit on the budget, reading the lives and finishing each of the three kinds
    // take a step apiece, so one call would not do.
    while (!warmer.Step(std::numeric_limits<size_t>::max())) {
    }
}

bool PoolWarmer::Step(size_t budget) {
    if (Done()) return true;
    if (stage_ == kLives) {
        // Comes before any growing because the counts depend on the lives.
        most_ = MostAtOnce(routes_, ReadLives());
        stage_ = kSkulls;
        return false;
    }
    struct Kind {
        const char* path;
        const char* name;
        size_t count;
        std::function<void(engine::GameObject&)> prepare;
    };
    const Kind kind = stage_ == kSkulls   ? Kind{"", kSkull, most_.skulls, [](engine::GameObject& go) { PrepareSkull(go); }}
                      : stage_ == kBlasts ? Kind{kParticles, kBlast, most_.blasts, PrepareBlast}
                                          : Kind{kParticles, kLabel, most_.labels,
                                                 [](engine::GameObject& go) { PrepareLabel(go); }};
    ObjectPool& pool = ObjectPool::Instance();
    // One of each waits already from reading the lives.
    const size_t wanted = kind.count > 1 ? kind.count - 1 : 0;
    if (made_ < wanted) {
        // With a count of 20 and a budget of 8, wanted is 19 and the steps ask for 8, 8 and 3; the
        // third goes straight on to the final Warm.
        const size_t n = std::min(budget, wanted - made_);
        const size_t grown = pool.Grow(kind.path, kind.name, n, kind.prepare);
        made_ += n;
        // If the pool reports fewer than were asked for, growing ends here and is not tried again
        // each frame.
        if (grown == n && made_ < wanted) return false;
    }
    pool.Warm(kind.path, kind.name, kind.count, kind.prepare);
    // Counts the current kind, so it has to be zero before the next stage begins. After the
    // labels, stage_ moves past the last value and Done() becomes true.
    made_ = 0;
    ++stage_;
    return Done();
}

}  // namespace FlightEffects
