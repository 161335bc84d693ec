// Unlock states are saved by name ("Lock", "WaitToUnlock", "Unlock").
#pragma once
#include <string>

#include "core/GameEnums.h"

// The state saved under `key` ("Lock" when absent). A text no version wrote
// starts the airport or area over as locked, with a warning, rather than
// refusing to build the world.
UnlockState ReadUnlockState(const std::string& key);
