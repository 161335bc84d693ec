// What flights leave on the map, all from the object pool: the skull over a
// crash, the crash's explosion, and the floating amount over a landing or a
// crash. Each comes with the behaviour the game puts on its template.
//
// At boot the pools are warmed for the largest world the map holds, so that
// no crash or landing in play has to make one: a world flies at most one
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
// Warms the pools for `routes` routes (at boot: MostRoutes()).
void WarmPools(int routes);

}  // namespace FlightEffects
