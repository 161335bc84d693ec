#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/DrawListRenderer.h"
#include "platform/backend/sdl/PngFile.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Picks the video driver before SDL starts, unless the user chose one. With
// no display variable at all SDL would walk through every driver it has
// (printing Wayland errors, or grabbing the console through KMS/DRM), so that
// case is refused up front.
bool PrepareVideoDriver(std::string* why) {
    if (EnvSet("SDL_VIDEODRIVER")) return true;
    const bool x11 = EnvSet("DISPLAY"), wayland = EnvSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return Fail(why, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Only X: do not fall through to other drivers when the X server is gone.
    if (x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

// Set by a display probe that found the display: the video it started stays
// up for the window to take over, so SDL's video starts once per run.
bool g_probeStartedVideo = false;

bool StartVideo(std::string* why) {
    if (g_probeStartedVideo) {
        g_probeStartedVideo = false;
        return true;
    }
    // The mouse stays a mouse; fingers also drive the pointer (see SdlWindow.h).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (!PrepareVideoDriver(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = std::getenv("DISPLAY");
        return Fail(why, fmt::format("cannot open the display{}: {}",
                                     display && *display ? fmt::format(" {}", display) : std::string{},
                                     SDL_GetError()));
    }
    return true;
}

int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

std::string ScreenshotName(const std::string& dir, int64_t frame) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string name = fmt::format("airroutes-{:04}{:02}{:02}-{:02}{:02}{:02}-{}.png", tm.tm_year + 1900,
                                         tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frame);
    return dir.empty() ? name : fmt::format("{}/{}", dir, name);
}

bool SaveShot(SDL_Renderer* renderer, const std::string& path) {
    std::string err;
    if (SaveRendererPng(renderer, path, &err)) {
        Log::Info(fmt::format("Screenshot saved to {}", path));
        return true;
    }
    Log::Warning(fmt::format("Screenshot failed: {}", err));
    return false;
}

// Whether the window's back buffer still holds the frame drawn into it after
// a present, so that the next frame need only redraw what changed. Mesa's
// software rasterisers under X (llvmpipe, softpipe: the window's renderer
// on a machine without a GPU, and under Xvfb) copy the back buffer to the
// window rather than swap buffers; two presents of different colours, each
// read back, confirm it. Anything else (a GPU's swapped buffers, a browser's
// canvas) is taken not to keep it.
bool BackBufferKept(SDL_Renderer* renderer, const Color& clear) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    const char* video = SDL_GetCurrentVideoDriver();
    if ((name != "opengl" && name != "opengles2") || !video || std::string(video) != "x11" ||
        !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr;
    const std::string glName = gl ? reinterpret_cast<const char*>(gl) : "";
    if (glName.find("llvmpipe") == std::string::npos && glName.find("softpipe") == std::string::npos) return false;
    const Uint8 r = Color::ToByte(clear.r), g = Color::ToByte(clear.g), b = Color::ToByte(clear.b);
    const Uint8 other = b < 255 ? static_cast<Uint8>(b + 1) : static_cast<Uint8>(b - 1);
    bool kept = true;
    for (const Uint8 blue : {b, other}) {
        SDL_SetRenderDrawColor(renderer, r, g, blue, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        kept = kept && SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0 &&
               (pixel & 0xffffffu) == ((Uint32{r} << 16) | (Uint32{g} << 8) | blue);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return kept;
}

// The frame rate and render times the window logs with --frame-stats: each
// frame's draw list, drawing and present times, summed up every 5 s. Its
// storage is kept, so a frame adds nothing to the heap.
class FrameStats {
public:
    FrameStats() {
        for (auto& p : parts_) p.reserve(kMaxFrames);
        total_.reserve(kMaxFrames);
    }

    // Times in performance-counter ticks.
    void Add(uint64_t start, uint64_t listDone, uint64_t drawDone, uint64_t presentStart, uint64_t presented,
             uint64_t freq) {
        const auto ms = [freq](uint64_t a, uint64_t b) {
            return static_cast<float>(static_cast<double>(b - a) * 1000.0 / static_cast<double>(freq));
        };
        if (periodStart_ == 0) periodStart_ = start;
        if (total_.size() < kMaxFrames) {
            parts_[0].push_back(ms(start, listDone));
            parts_[1].push_back(ms(listDone, drawDone));
            parts_[2].push_back(ms(presentStart, presented));
            total_.push_back(ms(start, drawDone) + ms(presentStart, presented));
        }
        ++frames_;
        const double seconds = static_cast<double>(presented - periodStart_) / static_cast<double>(freq);
        if (seconds < kPeriodSeconds) return;
        const float slowest = *std::max_element(total_.begin(), total_.end());
        const float render = Median(total_);
        Log::Info(fmt::format("Frame stats: {:.1f} fps over {:.1f} s, render median {:.2f} ms (draw list {:.2f}, "
                              "drawing {:.2f}, present {:.2f}), slowest {:.2f} ms",
                              static_cast<double>(frames_) / seconds, seconds, render, Median(parts_[0]),
                              Median(parts_[1]), Median(parts_[2]), slowest));
        for (auto& p : parts_) p.clear();
        total_.clear();
        frames_ = 0;
        periodStart_ = presented;
    }

private:
    static constexpr size_t kMaxFrames = 8192;
    static constexpr double kPeriodSeconds = 5.0;
    static float Median(std::vector<float>& v) {
        if (v.empty()) return 0.0f;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    std::vector<float> parts_[3];
    std::vector<float> total_;
    long frames_ = 0;
    uint64_t periodStart_ = 0;
};

// The open window, its renderer and the per-frame state of the event pump.
class SdlWindow final : public WindowFrames {
public:
    ~SdlWindow() {
        drawer_.reset();  // textures go before their renderer
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool Open(const WindowOptions& opt, std::string* error) {
        // The loop paces frames itself; never wait for the display's refresh.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (!StartVideo(error)) return false;
        videoStarted_ = true;

        const int w = opt.width > 0 ? opt.width : 540, h = opt.height > 0 ? opt.height : 960;
        window_ = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return Fail(error, fmt::format("cannot create the window: {}", SDL_GetError()));
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            Log::Info(fmt::format("No accelerated renderer ({}); drawing in software", SDL_GetError()));
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) return Fail(error, fmt::format("cannot create a renderer: {}", SDL_GetError()));
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) Log::Info(fmt::format("Renderer: {}", info.name));
        // The game never lets the screen dim or sleep while it runs.
        SDL_DisableScreenSaver();
        drawer_ = std::make_unique<DrawListRenderer>(renderer_,
                                                     opt.fontPath.empty() ? Resources::FontPath() : opt.fontPath);
        const bool kept = BackBufferKept(renderer_, opt.clearColor);
        drawer_->SetTargetKeepsPixels(kept);
        if (kept) Log::Info("The window keeps its frame: each frame redraws only what changed");
        UpdateSize();
        return true;
    }

    // The frame loop of a desktop window: frames paced at opt.fps.
    void Run(const WindowOptions& opt, WindowCallbacks& cb) {
        Start(opt, cb);
        uint64_t due = SDL_GetPerformanceCounter();  // when the frame running was due to start
        while (Frame()) {
            if (period_ > 0) {
                due = NextFrameStart(due, SDL_GetPerformanceCounter(), period_);
                WaitUntil(due, freq_);
            }
        }
    }

    // Before the first frame; the options and callbacks stay the caller's and
    // must outlive the frames.
    void Start(const WindowOptions& opt, WindowCallbacks& cb) {
        opt_ = &opt;
        cb_ = &cb;
        freq_ = SDL_GetPerformanceFrequency();
        period_ = opt.fps > 0 ? freq_ / static_cast<uint64_t>(opt.fps) : 0;
        nominalDt_ = opt.fps > 0 ? 1.0f / static_cast<float>(opt.fps) : 1.0f / 60.0f;
        if (opt.frameStats) stats_ = std::make_unique<FrameStats>();
        if (cb.onStart) cb.onStart();
    }

    // One frame: events, step, draw, present. False once the loop ends (the
    // window closed, quit requested or maxFrames run); onQuit has run then.
    bool Frame() override {
        if (ended_) return false;
        const WindowOptions& opt = *opt_;
        WindowCallbacks& cb = *cb_;
        Engine& engine = Engine::Get();
        frameStart_ = SDL_GetPerformanceCounter();
        float dt = nominalDt_;
        if (lastStart_ != 0) dt = static_cast<float>(static_cast<double>(frameStart_ - lastStart_) / freq_);
        lastStart_ = frameStart_;
        // A stall (dragging the window, a debugger) must not become one huge game step.
        dt = std::clamp(dt, 0.0001f, 0.1f);

        Input::BeginFrame();
        if (!PumpEvents(cb)) return End();
        if (cb.beforeStep) cb.beforeStep();
        engine.Step(dt);
        const uint64_t renderStart = SDL_GetPerformanceCounter();
        engine.Render(list_);
        const uint64_t listDone = SDL_GetPerformanceCounter();
        drawer_->Draw(list_, opt.clearColor);
        const uint64_t drawDone = SDL_GetPerformanceCounter();

        // Screenshots read the frame back before present, while it is still whole.
        if (cb.wantScreenshot) {
            const std::string path = cb.wantScreenshot();
            if (!path.empty()) SaveShot(renderer_, path);
        }
        if (f12_) {
            f12_ = false;
            const std::string shot = ScreenshotName(opt.screenshotDir, Time::frameCount);
            const bool saved = SaveShot(renderer_, shot);
            if (cb.onScreenshotSaved) cb.onScreenshotSaved(shot, saved);
        }
        const uint64_t presentStart = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer_);
        if (stats_) stats_->Add(renderStart, listDone, drawDone, presentStart, SDL_GetPerformanceCounter(), freq_);
        if (cb.afterFrame) cb.afterFrame();

        ++frames_;
        if (engine.quitRequested || (opt.maxFrames > 0 && frames_ >= opt.maxFrames)) return End();
        return true;
    }

private:
    bool End() {
        ended_ = true;
        if (cb_->onQuit) cb_->onQuit();
        return false;
    }

    void UpdateSize() {
        SDL_GetWindowSize(window_, &winW_, &winH_);
        if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) {
            outW_ = winW_;
            outH_ = winH_;
        }
        Screen::width = outW_;
        Screen::height = outH_;
    }

    Vector2 MousePoint(int x, int y) const { return WindowPointToScreen(static_cast<float>(x), static_cast<float>(y),
                                                                        winW_, winH_, outW_, outH_); }

    Vector2 FingerPoint(float nx, float ny) const {
        const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
        return {std::clamp(nx, 0.0f, 1.0f) * w, (1.0f - std::clamp(ny, 0.0f, 1.0f)) * h};
    }

    void ReportFocus(WindowCallbacks& cb, bool focused) {
        // Window managers can repeat focus events; the game hears each change once.
        if (focused == focused_) return;
        focused_ = focused;
        if (cb.onFocus) cb.onFocus(focused);
    }

    // Returns false when the application is asked to quit.
    bool PumpEvents(WindowCallbacks& cb) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
                            UpdateSize();
                            drawer_->ForgetTarget();
                            break;
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_EXPOSED:
                        case SDL_WINDOWEVENT_RESTORED: drawer_->ForgetTarget(); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: ReportFocus(cb, false); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: ReportFocus(cb, true); break;
                        default: break;
                    }
                    break;
                case SDL_MOUSEMOTION: Input::MouseMove(MousePoint(e.motion.x, e.motion.y)); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    const int b = MouseButton(e.button.button);
                    if (b < 0) break;
                    const Vector2 p = MousePoint(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        Input::MouseDown(b, p);
                    else
                        Input::MouseUp(b, p);
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    float y = e.wheel.preciseY;
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                    Input::Wheel(y);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                             : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                      : TouchPhase::Moved;
                    // Finger ids are small per-device numbers; keep them non-negative ints.
                    const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                    Input::TouchEvent(id, phase, FingerPoint(e.tfinger.x, e.tfinger.y));
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F12 && e.key.repeat == 0) f12_ = true;
                    if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_ESCAPE) Input::KeyDown(KeyCode::Escape);
                    if (e.key.repeat == 0 && (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK))
                        Input::KeyDown(KeyCode::Back);
                    break;
                default: break;
            }
        }
        return true;
    }

    // Sleeps most of the remaining frame time and spins the last stretch,
    // because SDL_Delay may overshoot by a millisecond or more.
    static void WaitUntil(uint64_t deadline, uint64_t freq) {
        const uint64_t spin = freq / 1000;  // last millisecond
        for (;;) {
            const uint64_t now = SDL_GetPerformanceCounter();
            if (now >= deadline) return;
            const uint64_t left = deadline - now;
            if (left > spin)
                SDL_Delay(static_cast<Uint32>((left - spin) * 1000 / freq));
            else if (left > freq / 2000)
                SDL_Delay(0);  // yield; wakes far sooner than a millisecond sleep
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> drawer_;
    bool videoStarted_ = false;
    int winW_ = 0, winH_ = 0, outW_ = 0, outH_ = 0;
    bool focused_ = true;  // a fresh window is taken to have focus
    bool f12_ = false;

    // The frame loop's state between frames.
    const WindowOptions* opt_ = nullptr;
    WindowCallbacks* cb_ = nullptr;
    uint64_t freq_ = 1, period_ = 0, frameStart_ = 0, lastStart_ = 0;
    float nominalDt_ = 1.0f / 60.0f;
    long frames_ = 0;
    bool ended_ = false;
    DrawList list_;
    std::unique_ptr<FrameStats> stats_;
};

}  // namespace

Vector2 WindowPointToScreen(float x, float y, int winW, int winH, int outW, int outH) {
    const float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
    const float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
    return {x * sx, static_cast<float>(outH) - (y + 1.0f) * sy};
}

uint64_t NextFrameStart(uint64_t due, uint64_t now, uint64_t period) {
    const uint64_t next = due + period;
    if (now > next && now - next >= period) return now;
    return next;
}

bool RunWindowed(const WindowOptions& opt, WindowCallbacks& cb, std::string* error) {
    SdlWindow window;
    if (!window.Open(opt, error)) return false;
    window.Run(opt, cb);
    return true;
}

std::unique_ptr<WindowFrames> OpenWindowFrames(const WindowOptions& opt, WindowCallbacks& cb, std::string* error) {
    auto window = std::make_unique<SdlWindow>();
    if (!window->Open(opt, error)) return nullptr;
    window->Start(opt, cb);
    return window;
}

bool HasDisplay(std::string* why) {
    if (g_probeStartedVideo) return true;
    if (!StartVideo(why)) return false;
    g_probeStartedVideo = true;
    return true;
}

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace engine
