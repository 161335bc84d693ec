// The per-user folder the game keeps its store and logs in when no
// --data-dir is given: SDL's preference path for the game.
#pragma once
#include <string>

namespace engine {

// "$XDG_DATA_HOME/AirRoutes/AirRoutes" on Linux (created if missing), without
// a trailing separator; empty when the platform gives none.
std::string DefaultDataDir();

}  // namespace engine
