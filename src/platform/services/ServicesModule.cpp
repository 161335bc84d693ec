/*
 * Registers the audio component, two per-frame updates and one reset hook with the engine, once
 * per process.
 */
#include "platform/services/ServicesModule.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AudioDevice.h"
#include "platform/services/AudioSource.h"
#include "platform/services/RatingBridge.h"
#include "platform/time/Time.h"

namespace engine {

void InstallServicesModule() {
    // A second registration would run both updates twice a frame and double the speed of the audio
    // clock.
    static bool installed = false;
    if (installed) return;
    installed = true;

    ComponentRegistry::Get().Register<AudioSource>();

    Engine& e = Engine::Get();
    e.AddSystem(FramePhase::AfterUpdate, 50, [] { AdNetwork::Get().Update(Time::unscaledDeltaTime); });
    // The device is looked up every frame, so one installed later is updated too.
    e.AddSystem(FramePhase::AfterUpdate, 51, [] { AudioDevice::Get().Update(Time::unscaledDeltaTime); });
    // The audio device stays: the scene's sources have stopped their voices as the scene was cleared.
    e.AddResetHook([] {
        AdNetwork::Get().Reset();
        AnalyticsSink::Get().Reset();
        RatingBridge::Reset();
    });
}

}  // namespace engine
