/*
 * Moves pixels between PNG files and memory with SDL_image. LoadPng converts whatever the file
 * holds to tightly packed RGBA bytes, and SaveRendererPng reads a renderer's output into a
 * temporary surface and writes that out. Both report failure by returning false with a message,
 * and free their surfaces on every path.
 */
#include "platform/backend/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Returns false in every case, so a caller can set the message and give its result in one
// statement; a null error drops the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

bool LoadPng(const std::string& path, RgbaImage* out, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return Fail(error, fmt::format("cannot read {}: {}", path, IMG_GetError()));
    // RGBA32 names a byte order, not a packed integer layout, so the bytes come out as R, G, B, A
    // on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Fail(error, fmt::format("cannot convert {}: {}", path, SDL_GetError()));
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface row may be padded: with a width of 3 each row gives 12
    // bytes, while the source advances by pitch, which may be larger.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out->rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return Fail(error, fmt::format("cannot size the frame: {}", SDL_GetError()));
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // The error code keeps this from throwing; if the folder could not be made, the save below
        // fails and reports it.
        std::filesystem::create_directories(parent, ec);
    }
    // XRGB: the frame is opaque whatever alpha the target holds.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!shot) return Fail(error, fmt::format("cannot allocate a {}x{} image: {}", w, h, SDL_GetError()));
    bool ok = SDL_RenderReadPixels(renderer, nullptr, shot->format->format, shot->pixels, shot->pitch) == 0;
    if (!ok)
        Fail(error, fmt::format("cannot read the frame back: {}", SDL_GetError()));
    else if (IMG_SavePNG(shot, path.c_str()) != 0)
        ok = Fail(error, fmt::format("cannot write {}: {}", path, IMG_GetError()));
    // Reached after a failed read or write as well, so the surface is freed in each case.
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
