// Each game benchmark boots its own game in this one process: the scene and
// the managers the previous one left are dropped first, as a new process
// would start.
#pragma once
#include "core/Singleton.h"
#include "platform/core/Engine.h"

namespace bench {

inline void ForgetPreviousGame() {
    engine::Engine::Get().Reset();
    Singletons::ResetAllForTests();
}

}  // namespace bench
