/*
 * Draws a label at the screen position of its object. PrepareDraw computes the font size in pixels
 * and the projected point, and Draw reuses both, so it must come second in the frame. The bounds
 * are an estimate from the text length, good enough for culling but not for layout.
 */
#include "platform/render/WorldText.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/Transform.h"

namespace engine {

namespace {
// Rough advance of an average glyph relative to the font size; only used to
// decide whether a label can be on screen.
constexpr float kGlyphWidth = 0.6f;
}  // namespace

// The index is cast to TextAnchor, so the names must stay in the enum's order. On failure `out` is
// left untouched, which lets LoadFields keep the current anchor.
bool WorldText::ParseAnchor(const std::string& s, TextAnchor& out) {
    static const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

bool WorldText::PrepareDraw(const RenderView& view, RenderBounds& bounds) {
    if (text.empty() || FinalColor().a <= 0.0f) return false;
    const Transform& t = transform();
    const float scale = std::fabs(t.lossyScale().x);
    // With fontSize 2, 10 pixels per unit and scale 1.5 the text is 30 pixels high; with pixelSize
    // set it is 3. The absolute scale keeps a mirrored object's label visible.
    fontPx_ = (pixelSize ? fontSize : fontSize * view.pixelsPerUnit) * scale;
    if (!(fontPx_ > 0.0f)) return false;
    const Vector3 p = view.WorldToScreen(t.position());
    screenPos_ = p.xy();

    // size() counts bytes, so text with multibyte UTF-8 characters gets a wider box than its glyph
    // count would give.
    const float w = kGlyphWidth * fontPx_ * static_cast<float>(text.size());
    const float h = fontPx_;
    const int a = static_cast<int>(anchor);
    const int col = a % 3, row = a / 3;  // col: left, centre, right; row: upper, middle, lower
    const float x0 = col == 0 ? p.x : (col == 1 ? p.x - w * 0.5f : p.x - w);
    // Screen y grows upwards here, so an upper anchor puts the box below the point. UpperLeft at
    // (100, 200) with 5 characters at 20 pixels covers x 100 to 160 and y 180 to 200.
    const float y0 = row == 0 ? p.y - h : (row == 1 ? p.y - h * 0.5f : p.y);
    bounds.screen = {x0, y0, w, h};
    bounds.zMin = bounds.zMax = bounds.depth = p.z;
    return true;
}

void WorldText::Draw(const RenderView& /*view*/, DrawList& out) {
    out.AddText(&text, fontPx_, FinalColor(), Rect{screenPos_.x, screenPos_.y, 0.0f, 0.0f}, anchor, bold);
}

void WorldText::LoadFields(const nlohmann::json& j) {
    Renderer::LoadFields(j);
    text = jsonf::String(j, "text", text);
    fontSize = jsonf::Float(j, "fontSize", fontSize);
    pixelSize = jsonf::Bool(j, "pixelSize", pixelSize);
    bold = jsonf::Bool(j, "bold", bold);
    if (const auto* m = jsonf::Member(j, "anchor"); m && m->is_string()) ParseAnchor(m->get<std::string>(), anchor);
}

}  // namespace engine
