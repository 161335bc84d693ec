// Registers the world rendering side with the engine: the Camera and
// renderer components, the particle step (AfterUpdate, order 40), the
// animator step (AfterUpdate, order 50) and the world render pass (order
// 100: background and world, before the canvases). Safe to call more than once.
#pragma once

namespace engine {

void InstallRenderModule();

}  // namespace engine
