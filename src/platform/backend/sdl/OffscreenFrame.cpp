/*
 * Draws DrawLists into a memory surface through SDL's software renderer and saves the result as
 * PNG. The constructor builds surface, SDL renderer and DrawListRenderer in that order and stops
 * at the first failure, leaving the reason in the error text and renderer_ null, which the other
 * methods test. RenderToPng runs the whole sequence once for a single picture.
 */
#include "platform/backend/sdl/OffscreenFrame.h"

#include <SDL.h>
#include <fmt/format.h>

#include "platform/backend/sdl/DrawListRenderer.h"
#include "platform/backend/sdl/PngFile.h"
#include "platform/resources/Resources.h"

namespace engine {

// Owns the two SDL objects. The software renderer draws straight into the surface, so it is
// destroyed first; either may be null after a constructor that stopped early.
struct OffscreenFrame::Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenFrame::OffscreenFrame(int width, int height, const std::string& fontPath)
    : width_(width), height_(height), target_(std::make_unique<Target>()) {
    if (width <= 0 || height <= 0) {
        error_ = fmt::format("bad frame size {}x{}", width, height);
        return;
    }
    target_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target_->surface) {
        error_ = fmt::format("cannot allocate a {}x{} frame: {}", width, height, SDL_GetError());
        return;
    }
    target_->renderer = SDL_CreateSoftwareRenderer(target_->surface);
    if (!target_->renderer) {
        error_ = fmt::format("cannot create the software renderer: {}", SDL_GetError());
        return;
    }
    // Made last, so a non-null renderer_ means that every earlier step worked.
    renderer_ = std::make_unique<DrawListRenderer>(target_->renderer, fontPath.empty() ? Resources::FontPath()
                                                                                     : fontPath);
}

OffscreenFrame::~OffscreenFrame() {
    renderer_.reset();  // its textures belong to the SDL renderer, which goes next
    target_.reset();
}

void OffscreenFrame::Render(const DrawList& list, const Color& clear) {
    if (!renderer_) return;
    renderer_->Draw(list, clear);
    // SDL may hold draw calls back in a batch; the flush carries them out, so the surface has the
    // finished frame when Render returns.
    SDL_RenderFlush(target_->renderer);
}

bool OffscreenFrame::SavePng(const std::string& path, std::string* error) const {
    if (!renderer_) {
        // The constructor's message is passed on, since no frame was ever made.
        if (error) *error = error_;
        return false;
    }
    return SaveRendererPng(target_->renderer, path, error);
}

bool RenderToPng(const DrawList& list, int width, int height, const std::string& path, std::string* error,
                 const std::string& fontPath) {
    OffscreenFrame frame(width, height, fontPath);
    if (!frame.ok()) {
        if (error) *error = frame.error();
        return false;
    }
    frame.Render(list);
    return frame.SavePng(path, error);
}

}  // namespace engine
