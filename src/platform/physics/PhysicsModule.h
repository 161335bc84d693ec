// Installs the physics module: the collider components, the contact pass
// after Update (order 30, after routines and tweens have moved things) and
// the reset hook that empties the physics world. Safe to call more than once.
#pragma once

namespace engine {

void InstallPhysicsModule();

}  // namespace engine
