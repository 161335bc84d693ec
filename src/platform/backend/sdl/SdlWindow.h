// Playing in a window: opens the SDL window, feeds mouse, touch and wheel
// events into Input, runs the engine's frame loop at a steady rate and draws
// each frame's DrawList. Everything SDL stays behind these functions.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace engine {

struct WindowOptions {
    int width = 540;   // window size in screen points (portrait)
    int height = 960;
    int fps = 60;      // frame pacing target; 0 or less runs unpaced
    std::string title = "Air Routes";
    std::string screenshotDir;  // where F12 saves; empty = the working folder
    std::string fontPath;       // empty = Resources::FontPath()
    Color clearColor = Color::Black();
    long maxFrames = 0;         // stop after this many frames (tools, tests); 0 = until quit
    // Every 5 s, log the frames per second and the median render time of a
    // frame (draw list + drawing + present) with its parts.
    bool frameStats = false;
};

// Every member may be left empty.
struct WindowCallbacks {
    std::function<void()> onStart;      // window and renderer exist, before the first frame
    std::function<void()> beforeStep;   // each frame, after input is fed, before Engine::Step
    std::function<void()> afterFrame;   // each frame, after present
    std::function<void(bool)> onFocus;  // the window lost (false) or regained (true) focus
    std::function<void()> onQuit;       // once, when the loop ends for any reason
    // Asked each frame after drawing; a non-empty path saves that frame there.
    std::function<std::string()> wantScreenshot;
    // After the F12 key saved (or failed to save) a screenshot.
    std::function<void(const std::string& path, bool saved)> onScreenshotSaved;
};

// Runs until the window is closed, Engine::quitRequested is set or
// opt.maxFrames frames have run. Returns false (with the reason in `error`)
// when no window could be opened; the loop has not started then.
//
// Pointer: the left, right and middle buttons are buttons 0, 1 and 2. Touch
// screens report every finger as a touch and SDL also turns the first finger
// into mouse events, so single-pointer game code works under a finger just as
// under a mouse (the camera ignores the pointer while two fingers pinch). The
// mouse itself is never turned into touches.
bool RunWindowed(const WindowOptions& opt, WindowCallbacks& cb, std::string* error = nullptr);

// An open window whose frames the caller runs one at a time, for a host that
// must not block (a browser's main loop calls Frame once per animation
// frame). Frame is the desktop loop's frame exactly, without its pacing; it
// returns false once the loop would have ended, and onQuit has run then. The
// options and callbacks must outlive the window.
class WindowFrames {
public:
    virtual ~WindowFrames() = default;
    virtual bool Frame() = 0;
};
std::unique_ptr<WindowFrames> OpenWindowFrames(const WindowOptions& opt, WindowCallbacks& cb,
                                               std::string* error = nullptr);

// Whether a window can be opened here. False, with a reason, when neither
// DISPLAY nor WAYLAND_DISPLAY is set or the display does not answer. An
// SDL_VIDEODRIVER set by the user is taken as given (dummy counts as a display).
// When it answers yes, SDL's video stays started and the next window opened
// uses it rather than starting it again (that start costs tens of ms).
bool HasDisplay(std::string* why);
// Whether SDL's video is started (held by a probe or an open window).
bool VideoStarted();

// A point in window coordinates (top-left origin, in window points) as screen
// pixels (bottom-left origin) of a drawable of outW x outH; window and
// drawable differ on high-density displays. Integer points map onto pixels
// inside the drawable: the top row is outH - 1.
Vector2 WindowPointToScreen(float x, float y, int winW, int winH, int outW, int outH);

// When the next frame starts, in counter ticks, given when this one was due
// to start (`due`), the time now and the frame period. Frames are due on a
// steady timeline, one period apart, however late each one woke: a wake-up
// that comes a little late (a sleep overshooting, a busy machine) or a frame
// that ran long is made up by starting the next one sooner, so the rate holds
// at the target. Only a frame more than a whole period behind (a stall) gives
// up the lost time: the timeline restarts now rather than rushing frames.
uint64_t NextFrameStart(uint64_t due, uint64_t now, uint64_t period);

}  // namespace engine
