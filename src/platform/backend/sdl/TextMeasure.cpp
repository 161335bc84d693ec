/*
 * Measures a text by rendering it with SDL_ttf to a surface, reading the surface's width and
 * height and freeing it, so no window or renderer is involved. The regular and bold faces live in
 * one function-local static, opened by the first non-empty measurement and reused until the
 * program exits. Both faces are resized in place, so each call depends on the size recorded beside
 * its face being right.
 */
#include "platform/backend/sdl/TextMeasure.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/resources/Resources.h"

namespace engine {

namespace {

// The faces the text textures use, opened once on the first measurement.
struct Faces {
    TTF_Font* font[2] = {nullptr, nullptr};
    int size[2] = {0, 0};
    bool ttf = false;

    Faces() {
        if (TTF_Init() != 0) return;
        ttf = true;
        const std::string path = Resources::FontPath();
        if (path.empty()) return;
        font[0] = TTF_OpenFont(path.c_str(), 16);
        if (!font[0]) return;
        size[0] = 16;
        const std::filesystem::path p(path);
        const std::filesystem::path bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
        std::error_code ec;
        // The error_code overload reports a missing or unreadable file as false instead of
        // throwing. Without a bold file, the regular file is opened a second time and styled bold,
        // which leaves font[0] unstyled.
        const bool sibling = std::filesystem::is_regular_file(bold, ec);
        font[1] = TTF_OpenFont(sibling ? bold.string().c_str() : path.c_str(), 16);
        if (font[1]) {
            size[1] = 16;
            if (!sibling) TTF_SetFontStyle(font[1], TTF_STYLE_BOLD);
        }
    }
    ~Faces() {
        for (TTF_Font*& f : font)
            if (f) TTF_CloseFont(f);
        if (ttf) TTF_Quit();
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // Falls back to the regular face when no bold one opened. A failed resize leaves the recorded
    // size alone, so the next call tries again.
    TTF_Font* Face(bool bold, int pixelSize) {
        const int i = bold && font[1] ? 1 : 0;
        if (font[i] && size[i] != pixelSize) {
            if (TTF_SetFontSize(font[i], pixelSize) != 0) return nullptr;
            size[i] = pixelSize;
        }
        return font[i];
    }
};

Faces& TheFaces() {
    static Faces faces;
    return faces;
}

}  // namespace

// Sizes below 1 are measured as 1. Every failure returns before out is written, so the caller's
// value survives.
bool MeasureRenderedText(std::string_view text, int pixelSize, bool bold, TextExtent& out) {
    if (text.empty()) return false;
    TTF_Font* font = TheFaces().Face(bold, pixelSize < 1 ? 1 : pixelSize);
    if (!font) return false;
    const std::string s(text);
    // The surface the renderer would make, so wrapping and line spacing match to the pixel.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = s.find('\n') != std::string::npos ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, 0)
                                                             : TTF_RenderUTF8_Blended(font, s.c_str(), white);
    if (!surface) return false;
    out = {surface->w, surface->h};
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine
