// What one frame draws, in screen pixels (origin bottom-left): coloured,
// optionally textured triangles and text runs, in painter's order. The world
// renderer and the canvases fill it; a backend turns it into pixels. Clear()
// keeps the capacity so a steady frame allocates nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

struct Sprite;

struct DrawVertex {
    Vector2 pos;
    Color32 color;
    Vector2 uv;  // 0..1 over the sprite's source rectangle
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct DrawCommand {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    // Triangles: a range of `indices`, textured when sprite is set.
    const Sprite* sprite = nullptr;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
    // Text: the string lives in the Text component for the whole frame.
    const std::string* text = nullptr;
    float fontSize = 0.0f;  // pixels
    Color color;
    Rect rect;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = false;
    // Optional clipping rectangle (scroll views).
    bool clip = false;
    Rect clipRect;
};

class DrawList {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }

    // Starts or extends a triangle batch with the given sprite (nullptr = flat colour).
    uint32_t BeginTriangles(const Sprite* sprite) {
        if (commands.empty() || commands.back().kind != DrawCommand::Kind::Triangles ||
            commands.back().sprite != sprite || commands.back().clip != clipOn_ ||
            (clipOn_ && !(commands.back().clipRect == clip_))) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Triangles;
            c.sprite = sprite;
            c.indexStart = static_cast<uint32_t>(indices.size());
            c.clip = clipOn_;
            c.clipRect = clip_;
            commands.push_back(c);
        }
        return static_cast<uint32_t>(vertices.size());
    }
    // The colour as the renderer takes it, worked out once for a whole shape.
    void AddVertex(Vector2 p, Color32 c, Vector2 uv = {}) { vertices.push_back({p, c, uv}); }
    void AddIndex(uint32_t i) {
        indices.push_back(i);
        commands.back().indexCount++;
    }
    // Room for n more vertices or indices of the current triangles, to be
    // written through the pointer (every one of them) before anything else is
    // added: a mesh of known size goes in without a check per element.
    DrawVertex* AppendVertices(size_t n) {
        const size_t at = vertices.size();
        vertices.resize(at + n);
        return vertices.data() + at;
    }
    uint32_t* AppendIndices(size_t n) {
        const size_t at = indices.size();
        indices.resize(at + n);
        commands.back().indexCount += static_cast<uint32_t>(n);
        return indices.data() + at;
    }

    // Axis-aligned or rotated quad given by its four corners (counter-clockwise from bottom-left).
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, const Color& c, const Sprite* sprite = nullptr,
                 Vector2 uv0 = {0, 1}, Vector2 uv2 = {1, 0}) {
        const uint32_t b = BeginTriangles(sprite);
        const Color32 c32 = Color32::From(c);
        AddVertex(p0, c32, {uv0.x, uv0.y});
        AddVertex(p1, c32, {uv2.x, uv0.y});
        AddVertex(p2, c32, {uv2.x, uv2.y});
        AddVertex(p3, c32, {uv0.x, uv2.y});
        AddIndex(b); AddIndex(b + 1); AddIndex(b + 2);
        AddIndex(b); AddIndex(b + 2); AddIndex(b + 3);
    }
    void AddRect(const Rect& r, const Color& c, const Sprite* sprite = nullptr) {
        AddQuad({r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}, c, sprite);
    }

    void AddText(const std::string* text, float fontSize, const Color& c, const Rect& r, TextAnchor anchor,
                 bool bold = false) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Text;
        cmd.text = text;
        cmd.fontSize = fontSize;
        cmd.color = c;
        cmd.rect = r;
        cmd.anchor = anchor;
        cmd.bold = bold;
        cmd.clip = clipOn_;
        cmd.clipRect = clip_;
        commands.push_back(cmd);
    }

    void PushClip(const Rect& r) {
        clipOn_ = true;
        clip_ = r;
    }
    void PopClip() { clipOn_ = false; }

    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;

private:
    bool clipOn_ = false;
    Rect clip_;
};

}  // namespace engine
