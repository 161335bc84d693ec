/*
 * Sets up a hidden window, an SDL renderer and a target texture, and draws DrawLists into that
 * texture so that the time a frame takes can be measured. The constructor sets ok_ only after
 * every step has worked; until then the drawing and query methods do nothing or return empty
 * values. Rasterise ends with a read-back that forces the renderer to finish, and Pixels reads the
 * whole texture.
 */
#include "platform/backend/sdl/RasterTarget.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/backend/sdl/DrawListRenderer.h"
#include "platform/resources/Resources.h"

namespace engine {

// Holds whatever part of the SDL setup was reached, so that the destructor can undo a constructor
// that returned early. Release runs against the order of creation: drawer, texture, renderer,
// window, video subsystem. Resetting the hint last keeps this target's driver choice from applying
// to renderers created later.
struct RasterTarget::Sdl {
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    std::unique_ptr<DrawListRenderer> drawer;
    ~Sdl() {
        drawer.reset();  // textures go before their renderer
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
};

RasterTarget::RasterTarget(const std::string& driver, int width, int height, bool keepsPixels)
    : width_(width), height_(height), sdl_(std::make_unique<Sdl>()) {
    const char* display = std::getenv("DISPLAY");
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as missing.
    if (!(display && *display) && !(videoDriver && *videoDriver)) {
        error_ = "no display (run under Xvfb)";
        return;
    }
    // Both hints have to be set before SDL_CreateRenderer, which reads them. With vsync on, a
    // frame's time could include waiting for the display.
    if (!driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no video: ") + SDL_GetError();
        return;
    }
    sdl_->video = true;
    sdl_->window = SDL_CreateWindow("raster", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (sdl_->window) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, 0);
    if (sdl_->renderer)
        sdl_->target =
            SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    // One test covers three failures: without a window no renderer is tried, and without a
    // renderer no texture.
    if (!sdl_->target) {
        error_ = std::string("no render target: ") + SDL_GetError();
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_->renderer, &info);
    name_ = info.name ? info.name : "";
    // SDL can fall back to another driver when the one hinted at does not start, so the name is
    // compared; otherwise measurements would be credited to the wrong renderer.
    if (!driver.empty() && name_ != driver) {
        error_ = "renderer " + driver + " not available (got " + name_ + ")";
        return;
    }
    // The texture stays bound from here on, so both the drawing and the read-backs act on it and
    // not on the hidden window.
    SDL_SetRenderTarget(sdl_->renderer, sdl_->target);
    sdl_->drawer = std::make_unique<DrawListRenderer>(sdl_->renderer, Resources::FontPath());
    sdl_->drawer->SetTargetKeepsPixels(keepsPixels);
    ok_ = true;
}

RasterTarget::~RasterTarget() = default;

void RasterTarget::Rasterise(const DrawList& list, const Color& clear) {
    if (!ok_) return;
    sdl_->drawer->Draw(list, clear);
    Uint32 pixel = 0;
    // The middle pixel is inside the target at any size: 640x480 gives (320, 240) and 1x1 gives
    // (0, 0). Its value is not used.
    const SDL_Rect one{width_ / 2, height_ / 2, 1, 1};
    SDL_RenderReadPixels(sdl_->renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

std::vector<uint32_t> RasterTarget::Pixels() const {
    if (!ok_) return {};
    std::vector<uint32_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    // The row pitch is width_ * 4 bytes, so rows lie in the vector without gaps.
    if (SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width_ * 4) != 0) return {};
    return px;
}

size_t RasterTarget::stillCommands() const { return ok_ ? sdl_->drawer->stillCommandCount() : 0; }

uint64_t RasterTarget::stillDraws() const { return ok_ ? sdl_->drawer->stillDrawCount() : 0; }

size_t RasterTarget::upperCommands() const { return ok_ ? sdl_->drawer->upperCommandCount() : 0; }

uint64_t RasterTarget::upperDraws() const { return ok_ ? sdl_->drawer->upperDrawCount() : 0; }

size_t RasterTarget::patches() const { return ok_ ? sdl_->drawer->patchCount() : 0; }

bool RasterTarget::upperCopiedWhole() const { return ok_ && sdl_->drawer->upperCopiedWhole(); }

}  // namespace engine
