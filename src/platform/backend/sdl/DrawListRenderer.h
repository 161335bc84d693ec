// Turns a frame's DrawList into pixels on an SDL_Renderer (a window's or an
// off-screen surface's): triangle batches through SDL_RenderGeometry, sprite
// textures loaded once per sprite id, text through a texture cache. The draw
// list is in bottom-left-origin pixels; SDL's origin is top-left, so every y
// becomes outputHeight - y.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"

struct SDL_Renderer;

namespace engine {

class DrawListRenderer {
public:
    // `renderer` is not owned and must outlive this object. `fontPath` is the
    // UI font; without one, text commands draw nothing (logged once).
    DrawListRenderer(SDL_Renderer* renderer, std::string fontPath);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears the target with `clear`, then draws the commands in order.
    // Does not present.
    void Draw(const DrawList& list, const Color& clear = Color::Black());

    // Whether the target keeps its pixels from one frame to the next (a
    // texture, a surface, a window whose back buffer is copied to the screen
    // rather than swapped); off until the owner says so. Then a frame drawn
    // over the same upper still picture as the frame before puts back only
    // that frame's patches instead of copying the whole picture.
    void SetTargetKeepsPixels(bool keeps);
    // The target's pixels were lost or changed behind this renderer's back:
    // the next frame copies the whole upper still picture.
    void ForgetTarget();

    // Cache statistics, for tests and diagnostics.
    size_t cachedTextCount() const;
    uint64_t textRenderCount() const;
    size_t cachedSpriteCount() const;
    // Leading commands of the last frame copied from the still picture
    // (drawn once while they stay the same); 0 when all were drawn.
    size_t stillCommandCount() const;
    // Times the still picture was drawn (anew) so far.
    uint64_t stillDrawCount() const;
    // Commands above the still picture that stayed the same (the scenery
    // over the plane shadows, labels, the screen's bars and buttons) copied
    // from the upper still picture in the last frame; 0 when none were.
    size_t upperCommandCount() const;
    // Times the upper still picture was drawn (anew) so far.
    uint64_t upperDrawCount() const;
    // Patches of the last frame mended over the upper still picture.
    size_t patchCount() const;
    // Whether the last frame copied the whole upper still picture (false
    // when it put back only the patches of the frame before, or did not use
    // the picture).
    bool upperCopiedWhole() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
