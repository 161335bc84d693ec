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

SDL_Color ToSdl(Color32 c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
SDL_Color ToSdl(const Color& c) { return ToSdl(Color32::From(c)); }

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
    std::vector<uint32_t> callIndices;  // one geometry call's indices, counted from its first vertex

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
    // Above the still part, most of a frame often stays the same too (the
    // scenery standing on the ground, the labels, the screen's buttons and
    // bars) while a few small things move between and over it (planes,
    // their shadows and trails, a counting number). The upper still picture
    // holds the still part with every command drawn over it that stayed the
    // same over two frames, in order, and without the moving ones. A frame
    // copies it and then mends each patch of the screen a moving command
    // touches: inside the patch it copies the still part and draws every
    // command reaching into it, exactly what drawing anew puts there, while
    // outside every patch no moving command draws anything. It holds while
    // the same commands come in the same order; otherwise it is dropped and
    // drawn anew once they have stayed the same over two frames again.
    static constexpr size_t kMinUpperCommands = 8;
    static constexpr size_t kMaxPatches = 96;
    // How far ahead a command of the frame before is looked for when things
    // came or went in between.
    static constexpr size_t kMatchAhead = 8;
    // A command kept to compare later frames with: its fields, and a copy of
    // its triangles (indices counted from its first vertex) or of its text.
    struct Kept {
        DrawCommand cmd;
        uint32_t vertexStart = 0, vertexCount = 0;
        uint32_t indexStart = 0;
        uint32_t textStart = 0, textLength = 0;
    };
    struct KeptList {
        std::vector<Kept> commands;
        std::vector<DrawVertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<char> text;
        void Clear() {
            commands.clear();
            vertices.clear();
            indices.clear();
            text.clear();
        }
    };
    // Per command of the frame: the vertices it uses, whether they are all
    // in the list, and the screen box it can draw into (SDL pixels).
    struct Reach {
        uint32_t lo = 0, hi = 0;
        bool ok = true;
        SDL_Rect box{0, 0, 0, 0};
    };
    std::vector<Reach> reach;
    std::vector<uint8_t> inUpper;  // per command: held by the upper still picture
    KeptList before;               // a recent frame's commands above the still part
    size_t beforeFirst = 0;        // the command of that frame `before` starts at
    // Frames the upper still picture held since `before` was kept: every
    // frame it did not hold keeps its commands, one in kKeepEveryHeld of
    // those it held.
    static constexpr int kKeepEveryHeld = 30;
    int heldSinceKept = 0;
    KeptList upperKept;            // what the upper still picture holds
    SDL_Texture* upper = nullptr;
    // Where the still pictures are drawn before they are uploaded.
    SDL_Texture* scratch = nullptr;
    std::vector<uint32_t> pixels;
    bool upperValid = false;
    size_t upperFirst = 0;          // the still commands it was drawn over
    uint64_t upperOnStillDraw = 0;  // and which drawing of them
    uint64_t upperDraws = 0;        // times the upper still picture was drawn
    size_t upperUsed = 0;           // commands copied from it in the last frame
    std::vector<SDL_Rect> patches;
    std::vector<uint32_t> patchIndices;  // a command's triangles reaching into a patch
    // The screen box of each triangle of the commands reaching into a patch,
    // found once a frame for all the patches; per command, where its boxes
    // start (kNoBoxes: it reaches into none).
    static constexpr uint32_t kNoBoxes = UINT32_MAX;
    std::vector<SDL_Rect> triangleBoxes;
    std::vector<uint32_t> boxesStart;
    bool fromUpper = false;  // the last frame was drawn from the upper still picture
    // A target that keeps its pixels from one frame to the next (set by its
    // owner) still holds the frame before. When that frame was the upper
    // still picture drawn `keptUpper`-th with `keptPatches` mended over it,
    // at this size, the next frame drawn over the same picture puts back only
    // those patches rather than copying the whole picture again: every pixel
    // outside them is the picture's already.
    bool targetKeeps = false;
    bool frameKept = false;
    uint64_t keptUpper = 0;
    int keptW = 0, keptH = 0;
    std::vector<SDL_Rect> keptPatches;
    bool upperWhole = false;  // the last frame copied the whole upper still picture
    int outW = 0;
    int outH = 0;
    bool clipOn = false;
    bool clipDrawable = true;
    Rect clip;

    Impl(SDL_Renderer* r, std::string fontPath) : renderer(r), text(r, std::move(fontPath)) {}
    ~Impl() {
        if (still) SDL_DestroyTexture(still);
        if (upper) SDL_DestroyTexture(upper);
        if (scratch) SDL_DestroyTexture(scratch);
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
        DrawTriangles(list, cmd, list.indices.data() + cmd.indexStart, cmd.indexCount);
    }

    // Draws the triangles idx[0..count) of `cmd`.
    void DrawTriangles(const DrawList& list, const DrawCommand& cmd, const uint32_t* idx, uint32_t count) {
        if (count == 0 || verts.empty()) return;
        // SDL looks at every vertex it is handed (a textured call checks each
        // one's uv), so a call gets only the vertices its triangles use, with
        // the indices counted from the first of them. They are turned into
        // SDL's vertices here, so that the frame's many vertices that the
        // still pictures hold cost nothing.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = 0; i < count; ++i) {
            lo = std::min(lo, idx[i]);
            hi = std::max(hi, idx[i] + 1);
        }
        if (hi > verts.size()) return;  // SDL draws nothing of a call with an index out of range
        const float h = static_cast<float>(outH);
        for (uint32_t i = lo; i < hi; ++i) {
            const DrawVertex& v = list.vertices[i];
            verts[i] = SDL_Vertex{SDL_FPoint{v.pos.x, h - v.pos.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}};
        }
        const SpriteTexture* tex = SpriteTex(cmd.sprite);
        if (tex && cmd.sprite->source.width > 0 && cmd.sprite->source.height > 0) {
            // uv runs over the sprite's source rectangle (image pixels, origin
            // bottom-left like every Rect); v = 0 is its top edge.
            const Rect& src = cmd.sprite->source;
            const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
            const float top = th - src.yMax();
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t v = idx[i];
                const Vector2 uv = list.vertices[v].uv;
                verts[v].tex_coord = SDL_FPoint{(src.x + uv.x * src.width) / tw, (top + uv.y * src.height) / th};
            }
        }
        callIndices.resize(count);
        for (uint32_t i = 0; i < count; ++i) callIndices[i] = idx[i] - lo;
        const SDL_Vertex* v0 = verts.data() + lo;
        SDL_RenderGeometryRaw(renderer, tex ? tex->texture : nullptr, &v0->position.x, sizeof(SDL_Vertex),
                              &v0->color, sizeof(SDL_Vertex), &v0->tex_coord.x, sizeof(SDL_Vertex),
                              static_cast<int>(hi - lo), callIndices.data(), static_cast<int>(count), 4);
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
        // A run that matched whole is what the copy already holds.
        if (same == lead && prevCommands.size() == lead && prevIndices.size() == indexEnd &&
            prevVertices.size() == vertexEnd)
            return same;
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

    // Begins drawing a still picture of w x h into `scratch`; false when
    // this renderer cannot draw into textures.
    bool BeginScratch(int w, int h, SDL_Texture*& previousTarget) {
        if (scratch) {
            int sw = 0, sh = 0;
            SDL_QueryTexture(scratch, nullptr, nullptr, &sw, &sh);
            if (sw != w || sh != h) {
                SDL_DestroyTexture(scratch);
                scratch = nullptr;
            }
        }
        if (!scratch) scratch = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scratch) return false;
        previousTarget = SDL_GetRenderTarget(renderer);
        return SDL_SetRenderTarget(renderer, scratch) == 0;
    }

    // Ends drawing a still picture: what `scratch` holds is read back and
    // uploaded into `tex` (made when missing or of another size). The still
    // pictures are copied every frame, and llvmpipe was measured copying an
    // uploaded texture faster than one it drew into.
    bool EndScratch(SDL_Texture*& tex, int w, int h, SDL_Texture* previousTarget) {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
        clipDrawable = true;
        pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
        SDL_SetRenderTarget(renderer, previousTarget);
        if (!read) return false;
        if (tex) {
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            if (tw != w || th != h) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        }
        if (!tex) {
            tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!tex) return false;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        }
        return SDL_UpdateTexture(tex, nullptr, pixels.data(), w * 4) == 0;
    }

    // Draws the first `count` commands into the still texture; false when
    // this renderer cannot draw into textures.
    bool BuildStill(const DrawList& list, size_t count, int w, int h, const Color& clear) {
        SDL_Texture* target = nullptr;
        if (!BeginScratch(w, h, target)) return false;
        ClearTarget(clear);
        DrawCommands(list, 0, count);
        if (!EndScratch(still, w, h, target)) return false;
        stillW = w;
        stillH = h;
        stillCommands = count;
        stillClear = clear;
        ++stillDraws;
        return true;
    }

    // Where a text command's texture goes (SDL pixels); nullptr when it draws nothing.
    const TextTextureCache::Entry* PlaceText(const DrawCommand& cmd, SDL_FRect& dst) {
        if (!cmd.text || cmd.text->empty() || cmd.color.a <= 0.0f) return nullptr;
        const int px = std::max(1, static_cast<int>(std::lround(cmd.fontSize)));
        const TextTextureCache::Entry* e = text.Get(*cmd.text, px, cmd.bold, HorizontalAlign(cmd.anchor));
        if (!e) return nullptr;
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
        dst = SDL_FRect{std::round(x), std::round(static_cast<float>(outH) - top), w, h};
        return e;
    }

    void DrawText(const DrawCommand& cmd) {
        SDL_FRect dst;
        const TextTextureCache::Entry* e = PlaceText(cmd, dst);
        if (!e) return;
        const SDL_Color c = ToSdl(cmd.color);
        SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->texture, c.a);
        SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
    }

    // A box around extents in SDL pixels, rounded outwards with a pixel to
    // spare and cut to the screen; empty when it misses the screen.
    SDL_Rect ScreenBox(float left, float right, float top, float bottom) const {
        if (!(right >= left) || !(bottom >= top)) return SDL_Rect{0, 0, 0, 0};
        const float fw = static_cast<float>(outW), fh = static_cast<float>(outH);
        const int l = std::max(0, static_cast<int>(std::floor(std::clamp(left, -2.0f, fw + 2.0f))) - 1);
        const int r = std::min(outW, static_cast<int>(std::ceil(std::clamp(right, -2.0f, fw + 2.0f))) + 1);
        const int t = std::max(0, static_cast<int>(std::floor(std::clamp(top, -2.0f, fh + 2.0f))) - 1);
        const int b = std::min(outH, static_cast<int>(std::ceil(std::clamp(bottom, -2.0f, fh + 2.0f))) + 1);
        if (r <= l || b <= t) return SDL_Rect{0, 0, 0, 0};
        return SDL_Rect{l, t, r - l, b - t};
    }

    // The box of triangle points (draw-list pixels, origin bottom-left).
    SDL_Rect BoxOfPoints(float x0, float x1, float y0, float y1) const {
        const float h = static_cast<float>(outH);
        return ScreenBox(x0, x1, h - y1, h - y0);
    }

    // A command's clip rectangle in SDL pixels.
    SDL_Rect ClipOf(const DrawCommand& c) const {
        const long left = std::lround(c.clipRect.x), right = std::lround(c.clipRect.xMax());
        const long top = outH - std::lround(c.clipRect.yMax()), bottom = outH - std::lround(c.clipRect.y);
        if (right <= left || bottom <= top) return SDL_Rect{0, 0, 0, 0};
        return SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top)};
    }

    // What each command from `first` on uses and can reach this frame.
    void FindReach(const DrawList& list, size_t first) {
        reach.resize(list.commands.size());
        std::fill(reach.begin() + static_cast<long>(first), reach.end(), Reach{});
        for (size_t i = first; i < list.commands.size(); ++i) {
            const DrawCommand& c = list.commands[i];
            Reach& r = reach[i];
            if (c.kind == DrawCommand::Kind::Triangles) {
                if (static_cast<size_t>(c.indexStart) + c.indexCount > list.indices.size()) {
                    r.ok = false;
                    continue;
                }
                if (c.indexCount == 0) continue;
                const uint32_t* idx = list.indices.data() + c.indexStart;
                uint32_t lo = UINT32_MAX, hi = 0;
                for (uint32_t k = 0; k < c.indexCount; ++k) {
                    lo = std::min(lo, idx[k]);
                    hi = std::max(hi, idx[k] + 1);
                }
                if (hi > list.vertices.size()) {
                    r.ok = false;
                    continue;
                }
                r.lo = lo;
                r.hi = hi;
                float x0 = list.vertices[lo].pos.x, x1 = x0, y0 = list.vertices[lo].pos.y, y1 = y0;
                for (uint32_t v = lo + 1; v < hi; ++v) {
                    const Vector2 p = list.vertices[v].pos;
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y);
                    y1 = std::max(y1, p.y);
                }
                r.box = BoxOfPoints(x0, x1, y0, y1);
            } else {
                SDL_FRect dst;
                if (PlaceText(c, dst)) r.box = ScreenBox(dst.x, dst.x + dst.w, dst.y, dst.y + dst.h);
            }
            if (c.clip && r.box.w > 0) {
                const SDL_Rect cr = ClipOf(c);
                if (!SDL_IntersectRect(&r.box, &cr, &r.box)) r.box = SDL_Rect{0, 0, 0, 0};
            }
        }
    }

    // Whether command i of the frame draws just what kept command `k` drew
    // (wherever its vertices sit in the lists).
    bool SameAs(const DrawList& list, size_t i, const KeptList& kl, const Kept& k) const {
        const DrawCommand& a = list.commands[i];
        const DrawCommand& b = k.cmd;
        const Reach& r = reach[i];
        if (!r.ok || a.kind != b.kind || a.clip != b.clip || (a.clip && !(a.clipRect == b.clipRect))) return false;
        if (a.kind == DrawCommand::Kind::Triangles) {
            if (a.sprite != b.sprite || a.indexCount != b.indexCount || r.hi - r.lo != k.vertexCount) return false;
            const uint32_t* ia = list.indices.data() + a.indexStart;
            const uint32_t* ib = kl.indices.data() + k.indexStart;
            for (uint32_t n = 0; n < a.indexCount; ++n)
                if (ia[n] - r.lo != ib[n]) return false;
            return k.vertexCount == 0 || std::memcmp(list.vertices.data() + r.lo, kl.vertices.data() + k.vertexStart,
                                                     k.vertexCount * sizeof(DrawVertex)) == 0;
        }
        const size_t len = a.text ? a.text->size() : 0;
        return a.fontSize == b.fontSize && a.color == b.color && a.rect == b.rect && a.anchor == b.anchor &&
               a.bold == b.bold && len == k.textLength &&
               (len == 0 || std::memcmp(a.text->data(), kl.text.data() + k.textStart, len) == 0);
    }

    // Keeps copies of the commands from `first` on for which `pick` holds.
    template <class Pick>
    void Keep(const DrawList& list, size_t first, KeptList& kl, Pick pick) {
        kl.Clear();
        for (size_t i = first; i < list.commands.size(); ++i) {
            if (!pick(i)) continue;
            const DrawCommand& c = list.commands[i];
            const Reach& r = reach[i];
            Kept k;
            k.cmd = c;
            k.cmd.text = nullptr;
            if (c.kind == DrawCommand::Kind::Triangles && r.ok) {
                k.vertexStart = static_cast<uint32_t>(kl.vertices.size());
                k.vertexCount = r.hi - r.lo;
                kl.vertices.insert(kl.vertices.end(), list.vertices.begin() + r.lo, list.vertices.begin() + r.hi);
                k.indexStart = static_cast<uint32_t>(kl.indices.size());
                for (uint32_t n = 0; n < c.indexCount; ++n) kl.indices.push_back(list.indices[c.indexStart + n] - r.lo);
            } else if (c.kind == DrawCommand::Kind::Text && c.text) {
                k.textStart = static_cast<uint32_t>(kl.text.size());
                k.textLength = static_cast<uint32_t>(c.text->size());
                kl.text.insert(kl.text.end(), c.text->begin(), c.text->end());
            }
            kl.commands.push_back(k);
        }
    }

    // Keeps the commands above the still part to compare the next frame with.
    void KeepBefore(const DrawList& list, size_t first) {
        Keep(list, first, before, [](size_t) { return true; });
        beforeFirst = first;
        heldSinceKept = 0;
    }

    // Marks in `inUpper` the commands from `first` on that match kept ones
    // from `from` on in their order, each looked for at most `ahead` places
    // past the last one matched; returns where the matching ended in `kl`.
    size_t Match(const DrawList& list, size_t first, const KeptList& kl, size_t ahead, size_t from = 0) {
        inUpper.assign(list.commands.size(), 0);
        size_t j = from;
        for (size_t i = first; i < list.commands.size() && j < kl.commands.size(); ++i) {
            for (size_t t = j; t < kl.commands.size() && t <= j + ahead; ++t) {
                if (SameAs(list, i, kl, kl.commands[t])) {
                    inUpper[i] = 1;
                    j = t + 1;
                    break;
                }
            }
        }
        return j;
    }

    // The patches the commands from `first` on that are not in the upper
    // still picture touch: a box per triangle (per text), boxes that meet
    // merged. False when they are too many or cover too much of the screen
    // for mending them to pay.
    bool FindPatches(const DrawList& list, size_t first) {
        patches.clear();
        const auto add = [this](SDL_Rect r) {
            if (r.w <= 0 || r.h <= 0) return;
            for (size_t j = 0; j < patches.size();) {
                if (SDL_HasIntersection(&r, &patches[j])) {
                    SDL_UnionRect(&r, &patches[j], &r);
                    patches[j] = patches.back();
                    patches.pop_back();
                    j = 0;
                } else {
                    ++j;
                }
            }
            patches.push_back(r);
        };
        for (size_t i = first; i < list.commands.size(); ++i) {
            if (inUpper[i]) continue;
            const DrawCommand& c = list.commands[i];
            if (!reach[i].ok) return false;
            if (c.kind == DrawCommand::Kind::Text || c.indexCount <= 6) {
                add(reach[i].box);
            } else {
                const SDL_Rect clipBox = c.clip ? ClipOf(c) : SDL_Rect{0, 0, outW, outH};
                const uint32_t* idx = list.indices.data() + c.indexStart;
                for (uint32_t n = 0; n + 2 < c.indexCount; n += 3) {
                    const Vector2 a = list.vertices[idx[n]].pos, b = list.vertices[idx[n + 1]].pos,
                                  d = list.vertices[idx[n + 2]].pos;
                    SDL_Rect r = BoxOfPoints(std::min({a.x, b.x, d.x}), std::max({a.x, b.x, d.x}),
                                             std::min({a.y, b.y, d.y}), std::max({a.y, b.y, d.y}));
                    if (c.clip && !SDL_IntersectRect(&r, &clipBox, &r)) continue;
                    add(r);
                    if (patches.size() > kMaxPatches) return false;
                }
            }
            if (patches.size() > kMaxPatches) return false;
        }
        long area = 0;
        for (const SDL_Rect& r : patches) area += static_cast<long>(r.w) * r.h;
        return area * 3 <= static_cast<long>(outW) * outH;
    }

    // Draws the upper still picture: the still part with the commands marked
    // in `inUpper` over it; false when it cannot be made.
    bool BuildUpper(const DrawList& list, size_t first) {
        SDL_Texture* target = nullptr;
        if (!BeginScratch(outW, outH, target)) return false;
        CopyStill(nullptr);
        for (size_t i = first; i < list.commands.size(); ++i)
            if (inUpper[i]) DrawCommands(list, i, i + 1);
        if (!EndScratch(upper, outW, outH, target)) return false;
        Keep(list, first, upperKept, [this](size_t i) { return inUpper[i] != 0; });
        upperValid = true;
        upperFirst = first;
        upperOnStillDraw = stillDraws;
        ++upperDraws;
        return true;
    }

    // Copies the still picture onto the whole target (or one patch of it).
    void CopyStill(const SDL_Rect* patch) {
        SDL_RenderSetClipRect(renderer, patch);
        clipOn = false;
        clipDrawable = true;
        SDL_RenderCopy(renderer, still, patch, patch);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    // The triangle boxes of the commands from `first` on whose reach meets a patch.
    void FindTriangleBoxes(const DrawList& list, size_t first) {
        boxesStart.assign(list.commands.size(), kNoBoxes);
        triangleBoxes.clear();
        for (size_t i = first; i < list.commands.size(); ++i) {
            const DrawCommand& c = list.commands[i];
            if (c.kind != DrawCommand::Kind::Triangles || c.indexCount < 3) continue;
            const bool meets = std::any_of(patches.begin(), patches.end(),
                                           [&](const SDL_Rect& p) { return SDL_HasIntersection(&p, &reach[i].box); });
            if (!meets) continue;
            boxesStart[i] = static_cast<uint32_t>(triangleBoxes.size());
            const uint32_t* idx = list.indices.data() + c.indexStart;
            for (uint32_t n = 0; n + 2 < c.indexCount; n += 3) {
                const Vector2 a = list.vertices[idx[n]].pos, b = list.vertices[idx[n + 1]].pos,
                              d = list.vertices[idx[n + 2]].pos;
                triangleBoxes.push_back(BoxOfPoints(std::min({a.x, b.x, d.x}), std::max({a.x, b.x, d.x}),
                                                    std::min({a.y, b.y, d.y}), std::max({a.y, b.y, d.y})));
            }
        }
    }

    // Whether `r` lies inside one of this frame's patches.
    bool InsidePatch(const SDL_Rect& r) const {
        for (const SDL_Rect& p : patches)
            if (r.x >= p.x && r.y >= p.y && r.x + r.w <= p.x + p.w && r.y + r.h <= p.y + p.h) return true;
        return false;
    }

    // The frame from the upper still picture, each patch mended.
    void DrawFromUpper(const DrawList& list, size_t first) {
        upperWhole = !(targetKeeps && frameKept && keptUpper == upperDraws && keptW == outW && keptH == outH);
        if (upperWhole) {
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_RenderCopy(renderer, upper, nullptr, nullptr);
        } else {
            // The target holds the frame before: the same picture with that
            // frame's patches over it. Those not mended again below go back,
            // each copied onto just its own pixels; no clip is set for them,
            // as each change of clip costs the GL driver as much as drawing.
            SDL_RenderSetClipRect(renderer, nullptr);
            for (const SDL_Rect& old : keptPatches) {
                if (InsidePatch(old)) continue;
                SDL_RenderCopy(renderer, upper, &old, &old);
            }
        }
        FindTriangleBoxes(list, first);
        for (const SDL_Rect& patch : patches) {
            CopyStill(&patch);
            for (size_t i = first; i < list.commands.size(); ++i) {
                const DrawCommand& c = list.commands[i];
                SDL_Rect r;
                if (!SDL_IntersectRect(&patch, &reach[i].box, &r)) continue;
                if (c.clip) {
                    const SDL_Rect cr = ClipOf(c);
                    if (!SDL_IntersectRect(&patch, &cr, &r)) continue;
                    SDL_RenderSetClipRect(renderer, &r);
                } else {
                    SDL_RenderSetClipRect(renderer, &patch);
                }
                if (c.kind == DrawCommand::Kind::Text) {
                    DrawText(c);
                    continue;
                }
                // Only the triangles reaching into the patch.
                if (boxesStart[i] == kNoBoxes) continue;
                const uint32_t* idx = list.indices.data() + c.indexStart;
                const SDL_Rect* box = triangleBoxes.data() + boxesStart[i];
                patchIndices.clear();
                for (uint32_t n = 0; n + 2 < c.indexCount; n += 3, ++box) {
                    if (!SDL_HasIntersection(box, &patch)) continue;
                    patchIndices.insert(patchIndices.end(), idx + n, idx + n + 3);
                }
                if (!patchIndices.empty())
                    DrawTriangles(list, c, patchIndices.data(), static_cast<uint32_t>(patchIndices.size()));
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
        clipDrawable = true;
    }

    // Draws the frame from the upper still picture when it holds (or can be
    // drawn anew now); false when the commands from `first` on must be drawn
    // directly.
    bool DrawWithUpper(const DrawList& list, size_t first) {
        upperUsed = 0;
        fromUpper = false;
        upperWhole = false;
        FindReach(list, first);
        if (first == 0) {
            upperValid = false;
            KeepBefore(list, 0);
            return false;
        }
        const bool held = upperValid && upperFirst == first && upperOnStillDraw == stillDraws &&
                          Match(list, first, upperKept, 0) == upperKept.commands.size() && FindPatches(list, first);
        if (!held) {
            upperValid = false;
            // Matched from this frame's first command above the still part
            // (the commands of the frame before that the still part holds
            // now were not kept).
            Match(list, first, before, kMatchAhead, first > beforeFirst ? first - beforeFirst : 0);
            const size_t same = static_cast<size_t>(std::count(inUpper.begin(), inUpper.end(), uint8_t{1}));
            const bool built = same >= kMinUpperCommands && FindPatches(list, first) && BuildUpper(list, first);
            KeepBefore(list, first);
            if (!built) return false;
        } else if (++heldSinceKept >= kKeepEveryHeld) {
            // While the picture holds, the frame's commands are kept only now
            // and then, not copied every frame in case the next one changes:
            // a command the same as then has stayed the same over two frames
            // too, and one that came to rest since joins the next picture.
            KeepBefore(list, first);
        }
        upperUsed = static_cast<size_t>(std::count(inUpper.begin(), inUpper.end(), uint8_t{1}));
        DrawFromUpper(list, first);
        fromUpper = true;
        return true;
    }
};

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, std::string fontPath)
    : impl_(std::make_unique<Impl>(renderer, std::move(fontPath))) {}

DrawListRenderer::~DrawListRenderer() = default;

void DrawListRenderer::Draw(const DrawList& list, const Color& clear) {
    Impl& m = *impl_;
    int w = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &m.outH);
    m.outW = w;

    // Filled by each geometry call with the vertices it uses.
    m.verts.resize(list.vertices.size());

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
    if (m.stillCommands > 0) {
        if (!m.DrawWithUpper(list, m.stillCommands)) {
            m.CopyStill(nullptr);
            m.DrawCommands(list, m.stillCommands, list.commands.size());
        }
    } else {
        m.DrawWithUpper(list, 0);
        m.ClearTarget(clear);
        m.DrawCommands(list, 0, list.commands.size());
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.clipOn = false;
    m.text.EndFrame();
    // What the target holds for the next frame.
    m.frameKept = m.targetKeeps && m.fromUpper;
    if (m.frameKept) {
        m.keptPatches = m.patches;
        m.keptUpper = m.upperDraws;
        m.keptW = w;
        m.keptH = m.outH;
    }
}

void DrawListRenderer::SetTargetKeepsPixels(bool keeps) {
    impl_->targetKeeps = keeps;
    impl_->frameKept = false;
}

void DrawListRenderer::ForgetTarget() { impl_->frameKept = false; }

size_t DrawListRenderer::cachedTextCount() const { return impl_->text.size(); }
uint64_t DrawListRenderer::textRenderCount() const { return impl_->text.renderCount(); }
size_t DrawListRenderer::cachedSpriteCount() const { return impl_->sprites.size(); }
size_t DrawListRenderer::stillCommandCount() const { return impl_->stillCommands; }
uint64_t DrawListRenderer::stillDrawCount() const { return impl_->stillDraws; }
size_t DrawListRenderer::upperCommandCount() const { return impl_->upperUsed; }
uint64_t DrawListRenderer::upperDrawCount() const { return impl_->upperDraws; }
bool DrawListRenderer::upperCopiedWhole() const { return impl_->upperWhole; }
size_t DrawListRenderer::patchCount() const { return impl_->upperUsed > 0 ? impl_->patches.size() : 0; }

}  // namespace engine
