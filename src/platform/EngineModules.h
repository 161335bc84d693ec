// Installs every engine module (components, frame systems, render passes).
// Idempotent; the game calls it once at start-up, tests in their fixtures.
#pragma once

namespace engine {
void InstallEngineModules();
}
