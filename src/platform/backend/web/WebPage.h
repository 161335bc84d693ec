// Playing in a browser page: the SDL window on the page's canvas, its frames
// run by the browser's main loop (requestAnimationFrame) instead of a
// blocking loop, the canvas filling the page at the device's pixel ratio,
// and the page being hidden or shown as the game's focus loss and gain.
// Built only for the web (emscripten); everything of the browser stays
// behind this function.
#pragma once
#include <string>

#include "platform/backend/sdl/SdlWindow.h"

namespace engine {

// Opens the window on the page's canvas and hands its frames to the browser's
// main loop; returns at once (the frames run after main has returned). The
// window's size in `opt` is ignored: the canvas is as big as the page.
// `cb.onFocus` hears the window's focus changes and the page's visibility
// (visibilitychange, pagehide and pageshow) together, each change once.
// Returns false, with the reason, when no window could be opened.
bool RunInPage(const WindowOptions& opt, WindowCallbacks cb, std::string* error);

}  // namespace engine
