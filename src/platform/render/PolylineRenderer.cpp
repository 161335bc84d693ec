/*
 * Projects a list of points to screen pixels and emits them as a mitred strip of quads.
 * PrepareDraw must run before Draw, because it fills screen_ and halfWidthPx_, the state that Draw
 * reads in place of the view. LoadFields replaces the stored points only when the JSON holds a
 * points array.
 */
#include "platform/render/PolylineRenderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/render/DrawList.h"

namespace engine {

bool PolylineRenderer::PrepareDraw(const RenderView& view, RenderBounds& bounds) {
    // The negated test also rejects a NaN width, which a plain "width <= 0" would let through.
    if (points_.size() < 2 || !(width > 0.0f) || FinalColor().a <= 0.0f) return false;
    const Matrix4x4 m = useWorldSpace ? view.worldToScreen : LocalToScreen(view);
    halfWidthPx_ = width * view.pixelsPerUnit * 0.5f;
    screen_.clear();
    BoundsBuilder bb;
    for (const Vector3& p : points_) {
        const Vector3 s = m.MultiplyPoint(p);
        bb.Add(s, halfWidthPx_ * 4.0f);  // room for the longest mitre
        // Points within 0.01 px of the last kept one are dropped, since a segment that short gives
        // no usable direction for the normals in Draw.
        if (screen_.empty() || (s.xy() - screen_.back()).SqrMagnitude() > 1e-4f) screen_.push_back(s.xy());
    }
    if (loop && screen_.size() > 2 && (screen_.front() - screen_.back()).SqrMagnitude() <= 1e-4f) screen_.pop_back();
    if (screen_.size() < 2) return false;
    bb.Write(bounds);
    bounds.depth = (bounds.zMin + bounds.zMax) * 0.5f;
    return true;
}

void PolylineRenderer::Draw(const RenderView& /*view*/, DrawList& out) {
    const size_t n = screen_.size();
    const bool closed = loop && n > 2;
    const Color32 c = Color32::From(FinalColor());
    auto perp = [](Vector2 d) { return Vector2{-d.y, d.x}; };
    const uint32_t base = out.BeginTriangles(nullptr);
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        const Vector2 p = screen_[i];
        const Vector2 n0 = hasPrev ? perp((p - screen_[(i + n - 1) % n]).Normalized()) : Vector2{};
        const Vector2 n1 = hasNext ? perp((screen_[(i + 1) % n] - p).Normalized()) : Vector2{};
        Vector2 m = hasPrev && hasNext ? n0 + n1 : (hasPrev ? n0 : n1);
        if (m.SqrMagnitude() < 1e-8f) m = hasPrev ? n0 : n1;  // a full turn back
        m = m.Normalized();
        // The floor of 0.25 limits the mitre to four half widths, matching the padding in
        // PrepareDraw. A right-angle corner has a cosine of 0.707 and so reaches 1.41 half widths.
        const float cosHalf = std::max(Vector2::Dot(m, hasPrev ? n0 : n1), 0.25f);
        const Vector2 off = m * (halfWidthPx_ / cosHalf);
        out.AddVertex(p + off, c);
        out.AddVertex(p - off, c);
    }
    const size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        const uint32_t a = base + static_cast<uint32_t>(2 * s);
        // The modulo joins the last pair of vertices back to the first on a closed line; an open
        // line stops one segment earlier.
        const uint32_t b = base + static_cast<uint32_t>(2 * ((s + 1) % n));
        out.AddIndex(a); out.AddIndex(a + 1); out.AddIndex(b + 1);
        out.AddIndex(a); out.AddIndex(b + 1); out.AddIndex(b);
    }
}

void PolylineRenderer::LoadFields(const nlohmann::json& j) {
    Renderer::LoadFields(j);
    width = jsonf::Float(j, "width", width);
    loop = jsonf::Bool(j, "loop", loop);
    useWorldSpace = jsonf::Bool(j, "useWorldSpace", useWorldSpace);
    if (const auto* m = jsonf::Member(j, "points"); m && m->is_array()) {
        points_.clear();
        for (const auto& p : *m) {
            Vector3 v;
            if (jsonf::ParseVector3(p, v)) points_.push_back(v);
        }
    }
}

}  // namespace engine
