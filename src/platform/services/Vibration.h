// Whether this device can vibrate: a phone's platform layer says so when it
// starts; a desktop cannot, and the game offers no vibration switch there.
#pragma once

namespace engine {

class Vibration {
public:
    static bool Available() { return available_; }
    static void SetAvailable(bool on) { available_ = on; }

private:
    static inline bool available_ = false;
};

}  // namespace engine
