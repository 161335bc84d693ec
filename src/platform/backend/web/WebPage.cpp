#include "platform/backend/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <functional>
#include <memory>

#include "platform/log/Log.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {

// The page's game: kept for the page's lifetime, since main() has returned
// by the time its frames run.
struct Page {
    WindowOptions opt;
    WindowCallbacks cb;
    std::function<void(bool)> gameFocus;
    bool focused = true;
    std::unique_ptr<WindowFrames> window;
};
std::unique_ptr<Page> g_page;

// The window's focus and the page's visibility both come here; the game hears
// each change once (a hidden tab usually also loses focus).
void ReportFocus(bool focused) {
    if (!g_page || focused == g_page->focused) return;
    g_page->focused = focused;
    Log::Info(focused ? "Page: focus regained" : "Page: focus lost");
    if (g_page->gameFocus) g_page->gameFocus(focused);
}

// The margins a notch or a home bar cover, in CSS pixels, as the page's
// env(safe-area-inset-*) gives them (zero where the browser has none).
EM_JS(void, ar_read_safe_area, (double* top, double* bottom, double* left, double* right), {
    var probe = document.getElementById('safe-area-probe');
    var cs = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    HEAPF64[top >> 3] = cs ? px(cs.paddingTop) : 0;
    HEAPF64[bottom >> 3] = cs ? px(cs.paddingBottom) : 0;
    HEAPF64[left >> 3] = cs ? px(cs.paddingLeft) : 0;
    HEAPF64[right >> 3] = cs ? px(cs.paddingRight) : 0;
});

// visibilitychange on its own misses a page put into the back-forward cache
// or closed on some phones; pagehide and pageshow cover those.
EM_JS(void, ar_watch_page_visibility, (), {
    var report = function(shown) { Module['_ar_web_page_shown'](shown ? 1 : 0); };
    document.addEventListener('visibilitychange', function() { report(!document.hidden); });
    window.addEventListener('pagehide', function() { report(false); });
    window.addEventListener('pageshow', function() { report(!document.hidden); });
});

// The page (and a browser test) can tell when the game has drawn: the time of
// the first frame, in ms since navigation, and a count of frames drawn. A
// benchmark that leaves an array at Module.frameTimes gets each frame's own
// time there (the game's step and drawing, in ms).
EM_JS(void, ar_mark_frame, (double frameMs), {
    if (!Module['firstFrameMs']) Module['firstFrameMs'] = performance.now();
    Module['framesDrawn'] = (Module['framesDrawn'] || 0) + 1;
    if (Module['frameTimes']) Module['frameTimes'].push(frameMs);
});

void UpdateSafeArea() {
    double top = 0, bottom = 0, left = 0, right = 0;
    ar_read_safe_area(&top, &bottom, &left, &right);
    const double ratio = emscripten_get_device_pixel_ratio();
    Screen::safeInsets = {static_cast<float>(top * ratio), static_cast<float>(bottom * ratio),
                          static_cast<float>(left * ratio), static_cast<float>(right * ratio)};
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    UpdateSafeArea();
    return EM_FALSE;
}

void RunFrame() {
    if (!g_page || !g_page->window) return;
    const double start = emscripten_get_now();
    const bool running = g_page->window->Frame();
    ar_mark_frame(emscripten_get_now() - start);
    if (!running) {
        // The game quit (there is no window to close in a page, but the game
        // can ask): the loop stops and the last frame stays on the canvas.
        emscripten_cancel_main_loop();
        g_page->window.reset();
    }
}

}  // namespace

bool RunInPage(const WindowOptions& opt, WindowCallbacks cb, std::string* error) {
    g_page = std::make_unique<Page>();
    Page& page = *g_page;
    page.opt = opt;
    page.opt.fps = 0;  // the browser paces the frames
    // SDL sizes the window from the canvas's CSS size (the page makes it fill
    // the viewport) and its drawing buffer at the device pixel ratio.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 &&
        cssH >= 1) {
        page.opt.width = static_cast<int>(cssW);
        page.opt.height = static_cast<int>(cssH);
    }
    page.gameFocus = std::move(cb.onFocus);
    page.cb = std::move(cb);
    page.cb.onFocus = [](bool focused) { ReportFocus(focused); };
    UpdateSafeArea();
    page.window = OpenWindowFrames(page.opt, page.cb, error);
    if (!page.window) {
        g_page.reset();
        return false;
    }
    Log::Info(fmt::format("Page: {}x{} pixels at device pixel ratio {}", Screen::width, Screen::height,
                          emscripten_get_device_pixel_ratio()));
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    ar_watch_page_visibility();
    emscripten_set_main_loop(RunFrame, 0, 0);
    return true;
}

}  // namespace engine

// Called by the page's visibility listeners.
extern "C" EMSCRIPTEN_KEEPALIVE void ar_web_page_shown(int shown) { engine::ReportFocus(shown != 0); }
