// Counters of the last world render pass, for tests, benchmarks and the
// debug overlay.
#pragma once

namespace engine {

struct RenderStats {
    int renderersDrawn = 0;  // shapes, sprites, texts, lines and effects that reached the draw list
    int renderersCulled = 0; // on a drawn layer but off-screen or outside near..far
    int particlesDrawn = 0;
    int vertices = 0;        // world vertices added (the background not counted)

    static RenderStats& Last() {
        static RenderStats s;
        return s;
    }
};

}  // namespace engine
