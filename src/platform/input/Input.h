// Pointer, touch and wheel state of the current frame. Backends feed it
// (the SDL window from real events, the headless runner from a script) between
// frames; game code reads it during the frame. Positions are screen pixels,
// origin bottom-left, y up.
#pragma once
#include <array>
#include <string_view>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game answers: Escape on a keyboard, the platform's back button.
enum class KeyCode { Escape, Back };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;

    // Reading (game side).
    static bool GetMouseButtonDown(int button) { return Btn(button).down; }
    static bool GetMouseButton(int button) { return Btn(button).held; }
    static bool GetMouseButtonUp(int button) { return Btn(button).up; }
    static Vector3 mousePosition() { return Vector3{mouse_.x, mouse_.y, 0.0f}; }
    static int touchCount() { return touchCount_; }
    static const Touch& GetTouch(int i) { return touches_[static_cast<size_t>(i)]; }
    // "Mouse ScrollWheel": wheel steps this frame (positive away from the user).
    static float GetAxis(std::string_view name) { return name == "Mouse ScrollWheel" ? wheel_ : 0.0f; }
    static bool touchSupported() { return touchSupported_; }
    // The key went down this frame.
    static bool GetKeyDown(KeyCode key) { return keysDown_[static_cast<size_t>(key)]; }

    // Feeding (backend side). BeginFrame clears the one-frame edges, then the
    // backend reports what happened since the last frame.
    static void BeginFrame() {
        for (auto& b : buttons_) {
            b.down = false;
            b.up = false;
        }
        wheel_ = 0.0f;
        keysDown_ = {};
        // Ended touches are gone; the rest are stationary unless moved again.
        int n = 0;
        for (int i = 0; i < touchCount_; ++i) {
            Touch t = touches_[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
            touches_[static_cast<size_t>(n++)] = t;
        }
        touchCount_ = n;
    }
    static void MouseMove(Vector2 pos) { mouse_ = pos; }
    static void MouseDown(int button, Vector2 pos) {
        mouse_ = pos;
        Btn(button).down = true;
        Btn(button).held = true;
    }
    static void MouseUp(int button, Vector2 pos) {
        mouse_ = pos;
        Btn(button).up = true;
        Btn(button).held = false;
    }
    static void Wheel(float steps) { wheel_ += steps; }
    static void KeyDown(KeyCode key) { keysDown_[static_cast<size_t>(key)] = true; }
    static void TouchEvent(int fingerId, TouchPhase phase, Vector2 pos) {
        touchSupported_ = true;
        for (int i = 0; i < touchCount_; ++i) {
            Touch& t = touches_[static_cast<size_t>(i)];
            if (t.fingerId != fingerId) continue;
            t.deltaPosition = t.deltaPosition + (pos - t.position);
            t.position = pos;
            // A touch that began this frame stays Began until the next frame.
            if (!(t.phase == TouchPhase::Began && phase == TouchPhase::Moved)) t.phase = phase;
            return;
        }
        if (touchCount_ >= kMaxTouches || phase != TouchPhase::Began) return;
        touches_[static_cast<size_t>(touchCount_++)] = Touch{fingerId, TouchPhase::Began, pos, {}};
    }
    static void Reset() {
        buttons_ = {};
        touchCount_ = 0;
        wheel_ = 0.0f;
        mouse_ = {};
        keysDown_ = {};
    }

private:
    struct Button {
        bool down;
        bool held;
        bool up;
    };
    static Button& Btn(int b) { return buttons_[static_cast<size_t>(b < 0 || b > 2 ? 0 : b)]; }
    static inline std::array<Button, 3> buttons_{};
    static inline Vector2 mouse_{};
    static inline float wheel_ = 0.0f;
    static inline std::array<bool, 2> keysDown_{};
    static inline std::array<Touch, kMaxTouches> touches_{};
    static inline int touchCount_ = 0;
    static inline bool touchSupported_ = false;
};

}  // namespace engine
