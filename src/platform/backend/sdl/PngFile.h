// PNG files of rendered frames: saving what an SDL renderer shows, and reading
// a PNG back as plain RGBA bytes (screenshot tests compare pixels with it).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace engine {

// Pixels in file order: row 0 is the top row of the image.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    std::array<uint8_t, 4> At(int x, int row) const {
        const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

bool LoadPng(const std::string& path, RgbaImage* out, std::string* error);

// Reads back the renderer's whole output (before present) and writes it as an
// opaque PNG; missing parent folders are created.
bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error);

}  // namespace engine
