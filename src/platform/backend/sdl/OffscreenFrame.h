// Renders DrawLists with no window and no display: SDL's software renderer
// drawing into a memory surface. Headless screenshots use it; keeping one
// OffscreenFrame alive between screenshots keeps its text and sprite caches.
#pragma once
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"

namespace engine {

class DrawListRenderer;

class OffscreenFrame {
public:
    // An empty `fontPath` uses Resources::FontPath().
    OffscreenFrame(int width, int height, const std::string& fontPath = {});
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // False (with `error()` saying why) when the surface or renderer could not be made.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void Render(const DrawList& list, const Color& clear = Color::Black());
    bool SavePng(const std::string& path, std::string* error) const;

    // The renderer, for cache statistics; nullptr when !ok().
    DrawListRenderer* renderer() { return renderer_.get(); }

private:
    struct Target;
    int width_;
    int height_;
    std::string error_;
    std::unique_ptr<Target> target_;
    std::unique_ptr<DrawListRenderer> renderer_;
};

// One frame, off-screen, to a PNG file. Needs no video subsystem and no display.
bool RenderToPng(const DrawList& list, int width, int height, const std::string& path, std::string* error,
                 const std::string& fontPath = {});

}  // namespace engine
