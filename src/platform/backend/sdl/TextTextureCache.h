// Rendered text runs as textures, keyed by (text, pixel size, bold, line
// alignment). Text is rendered once in white; callers colour it with the
// texture's colour and alpha modulation, so a colour or fade tween never
// re-renders. Entries not drawn for a while are dropped so the cache stays
// bounded while labels count up through thousands of values.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextTextureCache {
public:
    enum class LineAlign : uint8_t { Left, Center, Right };

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsedFrame = 0;
    };

    // Regular and bold faces come from `fontPath`; the bold face is a
    // "<name>-Bold<ext>" file next to it when there is one, else the regular
    // face with a synthesised bold style.
    TextTextureCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The texture for the text, rendered on first use; nullptr for empty text
    // or when no font could be opened. Lines are split on '\n'.
    const Entry* Get(std::string_view text, int pixelSize, bool bold, LineAlign align);

    // Ends a frame: entries unused for kKeepFrames frames are destroyed (sooner
    // when the cache holds more than kSoftLimit entries).
    void EndFrame();

    size_t size() const { return entries_.size(); }
    // How many texts were rendered by the font engine since creation.
    uint64_t renderCount() const { return renderCount_; }
    bool hasFont() const { return fonts_[0] != nullptr; }

    static constexpr uint64_t kKeepFrames = 120;
    static constexpr size_t kSoftLimit = 256;

private:
    struct Key {
        std::string text;
        int size = 0;
        uint8_t style = 0;  // bit 0: bold; bits 1-2: line alignment
    };
    struct KeyView {
        std::string_view text;
        int size = 0;
        uint8_t style = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.size, k.style}); }
    };
    struct KeyEq {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.text, k.size, k.style}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a), y = View(b);
            return x.size == y.size && x.style == y.style && x.text == y.text;
        }
    };

    TTF_Font* Face(bool bold, int pixelSize);
    void Evict(uint64_t keepFrames);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    int fontSizes_[2] = {0, 0};
    bool ttfInit_ = false;
    std::unordered_map<Key, Entry, KeyHash, KeyEq> entries_;
    uint64_t frame_ = 0;
    uint64_t renderCount_ = 0;
    std::string scratch_;  // NUL-terminated copy of the text for SDL_ttf
};

}  // namespace engine
