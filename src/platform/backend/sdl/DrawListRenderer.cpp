#include "platform/backend/sdl/DrawListRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

    // The still part of the picture: the longest run of leading triangle
    // commands (map, sea, scenery: what sorts first) that came out the same
    // as in the frame before. Once a run of at least kMinStillIndices indices
    // has stayed the same over two frames it is drawn once into `still` and
    // copied from there while it stays the same; any change in it (the camera
    // moved, something in it animated) shortens or drops it.
    static constexpr size_t kMinStillIndices = 600;
    SDL_Texture* still = nullptr;
    int stillW = 0, stillH = 0;
    Color stillClear;
    size_t stillCommands = 0;  // leading commands the texture holds (0: none)
    uint64_t stillDraws = 0;   // times the still picture was drawn
    // The previous frame's leading triangle commands and their data.
    std::vector<DrawCommand> prevCommands;
    std::vector<DrawVertex> prevVertices;
    std::vector<uint32_t> prevIndices;
    int outH = 0;
    bool clipOn = false;
    bool clipDrawable = true;
    Rect clip;

    Impl(SDL_Renderer* r, std::string fontPath) : renderer(r), text(r, std::move(fontPath)) {}
    ~Impl() {
        if (still) SDL_DestroyTexture(still);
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

    // How many leading commands of `list` are triangle commands without a
    // clip that match the previous frame's exactly (same sprite, same
    // indices, same vertices); then remembers this frame's leading run.
    size_t SamePrefix(const DrawList& list) {
        size_t same = 0;
        bool matching = true;
        size_t lead = 0;  // this frame's leading clip-less triangle commands
        uint32_t vertexEnd = 0, indexEnd = 0;
        for (const DrawCommand& c : list.commands) {
            if (c.kind != DrawCommand::Kind::Triangles || c.clip) break;
            if (static_cast<size_t>(c.indexStart) + c.indexCount > list.indices.size()) break;
            uint32_t hi = 0;
            const uint32_t* idx = list.indices.data() + c.indexStart;
            for (uint32_t i = 0; i < c.indexCount; ++i) hi = std::max(hi, idx[i] + 1);
            if (hi > list.vertices.size()) break;
            if (matching) {
                const bool same_cmd =
                    lead < prevCommands.size() && prevCommands[lead].sprite == c.sprite &&
                    prevCommands[lead].indexStart == c.indexStart && prevCommands[lead].indexCount == c.indexCount &&
                    c.indexStart + c.indexCount <= prevIndices.size() && hi <= prevVertices.size() &&
                    std::equal(idx, idx + c.indexCount, prevIndices.begin() + c.indexStart) &&
                    std::memcmp(list.vertices.data() + std::min(vertexEnd, hi), prevVertices.data() + std::min(vertexEnd, hi),
                                (hi - std::min(vertexEnd, hi)) * sizeof(DrawVertex)) == 0;
                if (same_cmd) same = lead + 1;
                else matching = false;
            }
            vertexEnd = std::max(vertexEnd, hi);
            indexEnd = c.indexStart + c.indexCount;
            ++lead;
        }
        prevCommands.assign(list.commands.begin(), list.commands.begin() + static_cast<long>(lead));
        prevIndices.assign(list.indices.begin(), list.indices.begin() + indexEnd);
        prevVertices.assign(list.vertices.begin(), list.vertices.begin() + vertexEnd);
        return same;
    }

    void DrawCommands(const DrawList& list, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const DrawCommand& cmd = list.commands[i];
            if (!ApplyClip(cmd.clip, cmd.clipRect)) continue;
            if (cmd.kind == DrawCommand::Kind::Triangles)
                DrawTriangles(list, cmd);
            else
                DrawText(cmd);
        }
    }

    // Clears the current target with `clear`; later flat-colour geometry blends.
    void ClearTarget(const Color& clear) {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
        clipDrawable = true;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        const SDL_Color cc = ToSdl(clear);
        SDL_SetRenderDrawColor(renderer, cc.r, cc.g, cc.b, cc.a);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    // Draws the first `count` commands into the still texture; false when
    // this renderer cannot draw into textures.
    bool BuildStill(const DrawList& list, size_t count, int w, int h, const Color& clear) {
        if (still && (stillW != w || stillH != h)) {
            SDL_DestroyTexture(still);
            still = nullptr;
        }
        if (!still) {
            still = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!still) return false;
            stillW = w;
            stillH = h;
            SDL_SetTextureBlendMode(still, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(still, SDL_ScaleModeNearest);
        }
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, still) != 0) return false;
        ClearTarget(clear);
        DrawCommands(list, 0, count);
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
        SDL_SetRenderTarget(renderer, target);
        stillCommands = count;
        stillClear = clear;
        ++stillDraws;
        return true;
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

    const float h = static_cast<float>(m.outH);
    m.verts.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        m.verts[i] = SDL_Vertex{SDL_FPoint{v.pos.x, h - v.pos.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
    }

    // The still part: copied while it stays what the texture holds, drawn
    // into it anew when the run that stayed the same over two frames is
    // another (and long enough to pay), else everything is drawn directly.
    const size_t same = m.SamePrefix(list);
    const auto indicesOf = [&list](size_t commands) {
        return commands == 0 ? size_t{0}
                             : static_cast<size_t>(list.commands[commands - 1].indexStart) +
                                   list.commands[commands - 1].indexCount;
    };
    if (same != m.stillCommands || !(m.stillClear == clear) || m.stillW != w || m.stillH != m.outH) {
        m.stillCommands = 0;
        if (indicesOf(same) >= Impl::kMinStillIndices && !m.BuildStill(list, same, w, m.outH, clear))
            m.stillCommands = 0;
    }
    size_t first = 0;
    if (m.stillCommands > 0) {
        SDL_RenderSetClipRect(m.renderer, nullptr);
        m.clipOn = false;
        m.clipDrawable = true;
        SDL_RenderCopy(m.renderer, m.still, nullptr, nullptr);
        SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
        first = m.stillCommands;
    } else {
        m.ClearTarget(clear);
    }
    m.DrawCommands(list, first, list.commands.size());
    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.clipOn = false;
    m.text.EndFrame();
}

size_t DrawListRenderer::cachedTextCount() const { return impl_->text.size(); }
uint64_t DrawListRenderer::textRenderCount() const { return impl_->text.renderCount(); }
size_t DrawListRenderer::cachedSpriteCount() const { return impl_->sprites.size(); }
size_t DrawListRenderer::stillCommandCount() const { return impl_->stillCommands; }
uint64_t DrawListRenderer::stillDrawCount() const { return impl_->stillDraws; }

}  // namespace engine
