// A frame's draw list turned into pixels the way the window does it, on a
// target that can be waited for: an off-screen texture of one of SDL's
// renderers (by SDL_RENDER_DRIVER name: "software", "opengl", ...; empty:
// SDL's default, the one a window gets). Rasterise clears, draws the whole
// list and reads one pixel back, so the renderer has really finished the
// frame (a GL driver such as llvmpipe only queues work until then).
// Benchmarks use it; it needs a display (or SDL_VIDEODRIVER).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"

namespace engine {

class RasterTarget {
public:
    // The texture keeps its pixels between frames and the drawer is told so
    // (as the window on Mesa's software rasterisers is); with `keepsPixels`
    // false every frame is drawn as onto a window whose buffers are swapped.
    RasterTarget(const std::string& driver, int width, int height, bool keepsPixels = true);
    ~RasterTarget();
    RasterTarget(const RasterTarget&) = delete;
    RasterTarget& operator=(const RasterTarget&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The renderer SDL gave ("opengl", "software", ...).
    const std::string& name() const { return name_; }

    void Rasterise(const DrawList& list, const Color& clear);
    // The whole target as it stands, row by row from the top, ARGB8888
    // (empty when it cannot be read).
    std::vector<uint32_t> Pixels() const;
    // Leading commands of the last frame copied from the still picture.
    size_t stillCommands() const;
    // Times the still picture was drawn anew so far.
    uint64_t stillDraws() const;
    // Commands of the last frame copied from the upper still picture (what
    // stayed the same above the still part), and the times it was drawn anew.
    size_t upperCommands() const;
    uint64_t upperDraws() const;
    // Patches mended over the upper still picture in the last frame.
    size_t patches() const;
    // Whether the last frame copied the whole upper still picture (rather
    // than putting back only the patches of the frame before).
    bool upperCopiedWhole() const;

private:
    struct Sdl;
    int width_, height_;
    bool ok_ = false;
    std::unique_ptr<Sdl> sdl_;
    std::string error_, name_;
};

}  // namespace engine
