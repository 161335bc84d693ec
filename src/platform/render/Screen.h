// Size of the screen (window or off-screen frame) in pixels, and the UI
// reference resolution that screen-space canvases are laid out on.
#pragma once

namespace engine {

struct Screen {
    static inline int width = 720;
    static inline int height = 1280;
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    static inline bool sleepTimeoutNever = false;  // the screen never dims while playing
    static inline int vSyncCount = 1;              // 0: frames are paced by the loop, not the display
};

}  // namespace engine
