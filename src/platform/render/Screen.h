// Size of the screen (window or off-screen frame) in pixels, and the UI
// reference resolution that screen-space canvases are laid out on.
#pragma once

namespace engine {

// Pixels at each screen edge that a phone's notch, rounded corners or home
// bar cover: layouts keep their controls inside. Zero on a desktop window;
// the platform (or --safe-area) fills them in.
struct SafeInsets {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

struct Screen {
    static inline int width = 720;
    static inline int height = 1280;
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    static inline bool sleepTimeoutNever = false;  // the screen never dims while playing
    static inline int vSyncCount = 1;              // 0: frames are paced by the loop, not the display
    static inline SafeInsets safeInsets{};

    // The part of the screen clear of the insets, in pixels from the bottom-left.
    static float SafeWidth() {
        const float w = static_cast<float>(width) - safeInsets.left - safeInsets.right;
        return w > 1.0f ? w : 1.0f;
    }
    static float SafeHeight() {
        const float h = static_cast<float>(height) - safeInsets.top - safeInsets.bottom;
        return h > 1.0f ? h : 1.0f;
    }
};

}  // namespace engine
