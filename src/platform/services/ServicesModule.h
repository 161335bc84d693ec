// Installs the platform services: the AudioSource component, the frame
// systems of the ad network and the audio device, and their reset hooks.
#pragma once

namespace engine {

// Idempotent. Ad loads and countdowns advance at AfterUpdate order 50, the
// audio device's clock at order 51, both on unscaled time.
void InstallServicesModule();

}  // namespace engine
