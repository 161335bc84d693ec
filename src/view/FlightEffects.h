// What flights leave on the map, all from the object pool: the skull over a
// crash, the crash's explosion, and the floating amount over a landing or a
// crash. Each comes with the behaviour the game puts on its template.
//
// Over the first frames after boot the pools are warmed for the largest
// world the map holds, a few objects a frame (the boot itself makes none),
// so that no crash or landing in play has to make one: a world flies at most one
// plane per route and one route per pair of airports of an area, and a
// route's planes end their flights no closer together than a landing
// (PlaneProxy::LANDING_TIME) and crash no closer together than the time a
// new plane needs to turn collidable (START_DISTANCE at moveSpeed from its
// airport, for a path that starts there). Each effect stays out for its own
// life, read from its template.
#pragma once
#include <cstddef>

namespace engine {
class GameObject;
}
class FxGainProxy;

namespace FlightEffects {

// Null when the template is missing (the loader has logged it).
engine::GameObject* Skull();
engine::GameObject* Blast();
FxGainProxy* GainLabel();

// Seconds each effect stays out of the pool once taken.
struct Lives {
    float skull = 0.0f;
    float blast = 0.0f;
    float label = 0.0f;
};
// How many of each can be out at once in a world of `routes` routes.
struct Counts {
    size_t skulls = 0;
    size_t blasts = 0;
    size_t labels = 0;
};
Counts MostAtOnce(int routes, const Lives& lives);
// Routes the map's areas can hold together.
int MostRoutes();
// Warms the pools for `routes` routes at once.
void WarmPools(int routes);

// Warms the pools for `routes` routes a step at a time: the first step reads
// the three effects' lives (one of each taken out and back), each later one
// makes at most `budget` objects of one kind, and the step that completes a
// kind takes all of that kind out together and back, as WarmPools does, so
// that the per-frame lists of what is awake grow to their number then.
class PoolWarmer {
public:
    // Objects a frame: a few dozen microseconds of a frame.
    static constexpr size_t kPerFrame = 8;

    // Nothing to warm.
    PoolWarmer() = default;
    explicit PoolWarmer(int routes) : routes_(routes), stage_(kLives) {}
    // True once every pool is warm (then it does nothing).
    bool Step(size_t budget = kPerFrame);
    bool Done() const { return stage_ > kLabels; }

private:
    enum Stage { kLives, kSkulls, kBlasts, kLabels };
    int routes_ = 0;
    int stage_ = kLabels + 1;
    Counts most_;
    size_t made_ = 0;  // of the current kind
};

}  // namespace FlightEffects
