#include "platform/backend/sdl/DrawListRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/TextTextureCache.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"

namespace engine {

namespace {

SDL_Color ToSdl(const Color& c) {
    return SDL_Color{Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

TextTextureCache::LineAlign HorizontalAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return TextTextureCache::LineAlign::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return TextTextureCache::LineAlign::Right;
        default: return TextTextureCache::LineAlign::Center;
    }
}

// 0 = bottom, 1 = middle, 2 = top (screen convention, y up).
int VerticalAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight: return 2;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return 1;
        default: return 0;
    }
}

}  // namespace

struct DrawListRenderer::Impl {
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    SDL_Renderer* renderer;
    TextTextureCache text;
    std::unordered_map<int, SpriteTexture> sprites;
    std::vector<SDL_Vertex> verts;  // reused every frame
    int outH = 0;
    bool clipOn = false;
    bool clipDrawable = true;
    Rect clip;

    Impl(SDL_Renderer* r, std::string fontPath) : renderer(r), text(r, std::move(fontPath)) {}
    ~Impl() {
        for (auto& [id, s] : sprites)
            if (s.texture) SDL_DestroyTexture(s.texture);
    }

    const SpriteTexture* SpriteTex(const Sprite* sprite) {
        // Sprites without an id are not registered with the resources; they draw as flat colour.
        if (!sprite || sprite->id < 0) return nullptr;
        auto it = sprites.find(sprite->id);
        if (it == sprites.end()) {
            SpriteTexture st;
            if (SDL_Surface* s = IMG_Load(sprite->filePath.c_str())) {
                st.texture = SDL_CreateTextureFromSurface(renderer, s);
                st.width = s->w;
                st.height = s->h;
                SDL_FreeSurface(s);
            }
            if (st.texture) {
                SDL_SetTextureBlendMode(st.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(st.texture, SDL_ScaleModeLinear);
            } else {
                // Remembered as missing so the file is not read again every frame.
                Log::Warning(fmt::format("Cannot load sprite {} from {}: {}", sprite->resourcePath, sprite->filePath,
                                         IMG_GetError()));
            }
            it = sprites.emplace(sprite->id, st).first;
        }
        return it->second.texture ? &it->second : nullptr;
    }

    // Returns false when the clip rectangle is empty and nothing can be drawn.
    bool ApplyClip(bool on, const Rect& r) {
        if (on == clipOn && (!on || r == clip)) return clipDrawable;
        clipOn = on;
        clip = r;
        clipDrawable = true;
        if (!on) {
            SDL_RenderSetClipRect(renderer, nullptr);
            return true;
        }
        const long left = std::lround(r.x), right = std::lround(r.xMax());
        const long top = outH - std::lround(r.yMax()), bottom = outH - std::lround(r.y);
        clipDrawable = right > left && bottom > top;
        if (!clipDrawable) return false;
        const SDL_Rect sr{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                          static_cast<int>(bottom - top)};
        SDL_RenderSetClipRect(renderer, &sr);
        return true;
    }

    void DrawTriangles(const DrawList& list, const DrawCommand& cmd) {
        if (cmd.indexCount == 0 || verts.empty()) return;
        if (static_cast<size_t>(cmd.indexStart) + cmd.indexCount > list.indices.size()) return;
        const uint32_t* idx = list.indices.data() + cmd.indexStart;
        const SpriteTexture* tex = SpriteTex(cmd.sprite);
        if (tex && cmd.sprite->source.width > 0 && cmd.sprite->source.height > 0) {
            // uv runs over the sprite's source rectangle (image pixels, origin
            // bottom-left like every Rect); v = 0 is its top edge.
            const Rect& src = cmd.sprite->source;
            const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
            const float top = th - src.yMax();
            for (uint32_t i = 0; i < cmd.indexCount; ++i) {
                const uint32_t v = idx[i];
                if (v >= verts.size()) continue;
                const Vector2 uv = list.vertices[v].uv;
                verts[v].tex_coord = SDL_FPoint{(src.x + uv.x * src.width) / tw, (top + uv.y * src.height) / th};
            }
        }
        const SDL_Vertex* v0 = verts.data();
        SDL_RenderGeometryRaw(renderer, tex ? tex->texture : nullptr, &v0->position.x, sizeof(SDL_Vertex),
                              &v0->color, sizeof(SDL_Vertex), &v0->tex_coord.x, sizeof(SDL_Vertex),
                              static_cast<int>(verts.size()), idx, static_cast<int>(cmd.indexCount), 4);
    }

    void DrawText(const DrawCommand& cmd) {
        if (!cmd.text || cmd.text->empty() || cmd.color.a <= 0.0f) return;
        const int px = std::max(1, static_cast<int>(std::lround(cmd.fontSize)));
        const TextTextureCache::Entry* e = text.Get(*cmd.text, px, cmd.bold, HorizontalAlign(cmd.anchor));
        if (!e) return;
        const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
        float x = cmd.rect.x;  // left edge, screen convention
        switch (HorizontalAlign(cmd.anchor)) {
            case TextTextureCache::LineAlign::Left: break;
            case TextTextureCache::LineAlign::Center: x = cmd.rect.x + (cmd.rect.width - w) * 0.5f; break;
            case TextTextureCache::LineAlign::Right: x = cmd.rect.xMax() - w; break;
        }
        float top = cmd.rect.yMax();  // top edge, screen convention
        switch (VerticalAlign(cmd.anchor)) {
            case 2: break;
            case 1: top = cmd.rect.y + (cmd.rect.height + h) * 0.5f; break;
            default: top = cmd.rect.y + h; break;
        }
        // Whole pixels keep glyphs crisp.
        const SDL_FRect dst{std::round(x), std::round(static_cast<float>(outH) - top), w, h};
        const SDL_Color c = ToSdl(cmd.color);
        SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->texture, c.a);
        SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
    }
};

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, std::string fontPath)
    : impl_(std::make_unique<Impl>(renderer, std::move(fontPath))) {}

DrawListRenderer::~DrawListRenderer() = default;

void DrawListRenderer::Draw(const DrawList& list, const Color& clear) {
    Impl& m = *impl_;
    int w = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &m.outH);

    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.clipOn = false;
    m.clipDrawable = true;
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    const SDL_Color cc = ToSdl(clear);
    SDL_SetRenderDrawColor(m.renderer, cc.r, cc.g, cc.b, cc.a);
    SDL_RenderClear(m.renderer);
    // Flat-colour geometry blends with the renderer's draw blend mode.
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);

    const float h = static_cast<float>(m.outH);
    m.verts.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        m.verts[i] = SDL_Vertex{SDL_FPoint{v.pos.x, h - v.pos.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
    }

    for (const DrawCommand& cmd : list.commands) {
        if (!m.ApplyClip(cmd.clip, cmd.clipRect)) continue;
        if (cmd.kind == DrawCommand::Kind::Triangles)
            m.DrawTriangles(list, cmd);
        else
            m.DrawText(cmd);
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.clipOn = false;
    m.text.EndFrame();
}

size_t DrawListRenderer::cachedTextCount() const { return impl_->text.size(); }
uint64_t DrawListRenderer::textRenderCount() const { return impl_->text.renderCount(); }
size_t DrawListRenderer::cachedSpriteCount() const { return impl_->sprites.size(); }

}  // namespace engine
