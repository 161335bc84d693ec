// Renders the current frame off-screen into a PNG and reads it back, for
// tests that look at what a player would see. Set AIRROUTES_SHOT_DIR to keep
// a copy of every shot for a human to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/PngFile.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiModule.h"

namespace shottest {

inline engine::RgbaImage Shoot(const std::string& dir, const std::string& name) {
    engine::DrawList dl;
    engine::UpdateUiLayout();
    engine::Engine::Get().Render(dl);
    const std::string path = dir + "/" + name;
    std::string err;
    engine::RgbaImage img;
    EXPECT_TRUE(engine::RenderToPng(dl, engine::Screen::width, engine::Screen::height, path, &err)) << err;
    EXPECT_TRUE(engine::LoadPng(path, &img, &err)) << err;
    if (const char* keep = std::getenv("AIRROUTES_SHOT_DIR")) {
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    return img;
}

struct Rgb {
    int r, g, b;
};
inline Rgb At(const engine::RgbaImage& img, int x, int row) {
    const auto p = img.At(x, row);
    return {p[0], p[1], p[2]};
}
// Pixels in the box (file rows, top-left origin) that satisfy `pred`.
inline int Count(const engine::RgbaImage& img, int x0, int row0, int x1, int row1, const std::function<bool(Rgb)>& pred) {
    int n = 0;
    for (int row = row0; row < row1; ++row)
        for (int x = x0; x < x1; ++x) n += pred(At(img, x, row)) ? 1 : 0;
    return n;
}
inline bool NearWhite(Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; }
inline bool Yellowish(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 120; }
inline bool Dark(Rgb c) { return c.r < 60 && c.g < 70 && c.b < 90; }

}  // namespace shottest
