#include "platform/services/AudioDevice.h"

#include "platform/services/NullAudioDevice.h"

namespace engine {

namespace {
struct DeviceSlot {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    std::uint32_t generation = 1;
};

// Never destroyed: the scene torn down at exit still stops its voices
// through Get(), whatever the order of static destruction.
DeviceSlot& Slot() {
    static DeviceSlot* slot = new DeviceSlot();
    return *slot;
}
}  // namespace

void AudioDevice::Set(std::unique_ptr<AudioDevice> device) {
    DeviceSlot& s = Slot();
    // The old device goes first, so a real device can release the hardware
    // before a new one opens it.
    s.device.reset();
    s.device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    ++s.generation;
}

AudioDevice& AudioDevice::Get() { return *Slot().device; }

std::uint32_t AudioDevice::Generation() { return Slot().generation; }

}  // namespace engine
