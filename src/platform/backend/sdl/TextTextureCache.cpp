/*
 * Turns text into SDL textures and keeps them between frames, so a repeated text is rendered once
 * while it stays cached. Get looks an entry up by text, pixel size and a packed style byte,
 * renders it on a miss and stamps it with the current frame number. EndFrame must follow the
 * frame's lookups: it evicts by those stamps, then advances the number. If SDL_ttf or the regular
 * font fails to start, the cache stays usable but Get returns null.
 */
#include "platform/backend/sdl/TextTextureCache.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/log/Log.h"

namespace engine {

namespace {

// Turns "fonts/Text.ttf" into "fonts/Text-Bold.ttf" and returns it only if it is a regular file;
// otherwise the result is empty and the caller emboldens the regular face.
std::string BoldSibling(const std::string& path) {
    const std::filesystem::path p(path);
    std::filesystem::path bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(bold, ec) ? bold.string() : std::string{};
}

}  // namespace

// Size and style are packed before mixing: size 16 with style 1 gives 16 * 8 + 1 = 129.
size_t TextTextureCache::KeyHash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    h ^= (static_cast<size_t>(k.size) << 3 | k.style) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

TextTextureCache::TextTextureCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    if (TTF_Init() != 0) {
        Log::Warning(fmt::format("Text rendering is off: SDL_ttf failed to start: {}", TTF_GetError()));
        return;
    }
    ttfInit_ = true;
    if (fontPath_.empty()) {
        Log::Warning("Text rendering is off: no font file was given");
        return;
    }
    // The size is set per text; 16 is only the opening size.
    fonts_[0] = TTF_OpenFont(fontPath_.c_str(), 16);
    if (!fonts_[0]) {
        Log::Warning(fmt::format("Text rendering is off: cannot open font {}: {}", fontPath_, TTF_GetError()));
        return;
    }
    // Recorded so that Face can skip the resize when a text asks for the size already set.
    fontSizes_[0] = 16;
    const std::string boldPath = BoldSibling(fontPath_);
    fonts_[1] = TTF_OpenFont(boldPath.empty() ? fontPath_.c_str() : boldPath.c_str(), 16);
    if (fonts_[1]) {
        fontSizes_[1] = 16;
        if (boldPath.empty()) TTF_SetFontStyle(fonts_[1], TTF_STYLE_BOLD);
    }
}

// The renderer must still exist here, because the textures belong to it. Fonts are closed before
// TTF_Quit, which runs only if this object's own TTF_Init succeeded.
TextTextureCache::~TextTextureCache() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    for (TTF_Font*& f : fonts_) {
        if (f) TTF_CloseFont(f);
        f = nullptr;
    }
    if (ttfInit_) TTF_Quit();
}

// A bold request uses the regular face when no bold one opened. After a failed resize the recorded
// size is unchanged, so a later call tries again.
TTF_Font* TextTextureCache::Face(bool bold, int pixelSize) {
    const int i = bold && fonts_[1] ? 1 : 0;
    TTF_Font* f = fonts_[i];
    if (f && fontSizes_[i] != pixelSize) {
        // SDL_ttf sizes are points at 72 dpi, which is one point per pixel.
        if (TTF_SetFontSize(f, pixelSize) != 0) return nullptr;
        fontSizes_[i] = pixelSize;
    }
    return f;
}

// The returned pointer refers to the cached entry itself, so it must not be used once Evict has
// removed that entry. Null means there is nothing to draw.
const TextTextureCache::Entry* TextTextureCache::Get(std::string_view text, int pixelSize, bool bold,
                                                     LineAlign align) {
    if (text.empty() || !fonts_[0]) return nullptr;
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    if (pixelSize < 1) pixelSize = 1;
    const bool multiLine = text.find('\n') != std::string_view::npos;
    // Line alignment only changes the texture of multi-line text.
    const auto alignBits = static_cast<uint8_t>(multiLine ? static_cast<uint8_t>(align) : 0);
    // Bit 0 is bold and the alignment sits above it: bold with alignment bits 2 gives 1 | (2 << 1)
    // = 5.
    const auto style = static_cast<uint8_t>((bold ? 1 : 0) | alignBits << 1);
    const KeyView view{text, pixelSize, style};
    if (auto it = entries_.find(view); it != entries_.end()) {
        // Failed entries are stamped too, so a failing text requested every frame stays
        // remembered.
        it->second.lastUsedFrame = frame_;
        return it->second.texture ? &it->second : nullptr;
    }

    Entry e;
    e.lastUsedFrame = frame_;
    if (TTF_Font* font = Face(bold, pixelSize)) {
        // A string_view need not end in a null byte, but SDL_ttf takes a C string.
        scratch_.assign(text);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (multiLine) {
            // The alignment is state on the shared font, so it is set before every wrapped render
            // rather than inherited from the previous text.
            TTF_SetFontWrappedAlign(font, align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
            // Wrap length 0: break at '\n' only; the game lays out its own lines.
            surface = TTF_RenderUTF8_Blended_Wrapped(font, scratch_.c_str(), white, 0);
        } else {
            surface = TTF_RenderUTF8_Blended(font, scratch_.c_str(), white);
        }
        ++renderCount_;
        if (surface) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            e.width = surface->w;
            e.height = surface->h;
            SDL_FreeSurface(surface);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A text that failed to render is remembered too, so it is not retried every frame.
    auto [it, inserted] = entries_.emplace(Key{std::string(text), pixelSize, style}, e);
    (void)inserted;
    // The null check also covers a surface that rendered but could not become a texture.
    return it->second.texture ? &it->second : nullptr;
}

// An entry's age is the current frame number minus its stamp: used in frame 10 and checked in
// frame 12, its age is 2, so a keepFrames of 2 removes it and 3 keeps it.
void TextTextureCache::Evict(uint64_t keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsedFrame >= keepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase returns the next iterator; incrementing the erased one would be invalid.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextTextureCache::EndFrame() {
    if (entries_.size() > kSoftLimit)
        Evict(1);  // keep only what this frame drew
    else if (frame_ % 30 == 0)
        Evict(kKeepFrames);
    // Advanced after the sweep: entries used this frame still have age 0 there, so Evict(1) spares
    // them.
    ++frame_;
}

}  // namespace engine
