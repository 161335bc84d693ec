// Installs the routine pass (AfterUpdate, order 10), the tween pass
// (AfterUpdate, order 20) and the reset hook that ends every tween and
// routine. Idempotent.
#pragma once

namespace engine {

void InstallTweenModule();

}  // namespace engine
