// Shapes the UI draws, as convex (or star-shaped) outlines in an element's
// local space: plain and rounded rects, cut down for filled images, and how
// they go into the DrawList as triangle fans and rings.
#pragma once
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiGeometry.h"

namespace engine {

class DrawList;
struct Sprite;

namespace ui {

// Counter-clockwise outline of `r`; with segments > 0 each corner is an arc
// of `segments` steps and `radius` (which may be 0: the arc points then
// coincide, so that rings can pair an inner and an outer outline).
void BuildOutline(const Rect& r, float radius, int segments, std::vector<Vector2>& out);
// Arc steps for a corner of `radiusPixels` on screen (0 when square, at
// most kMaxCornerSegments).
constexpr int kMaxCornerSegments = 12;
int CornerSegments(float radiusPixels);
// Keeps the part of convex `in` where dot(n, p) <= d.
void ClipHalfPlane(const std::vector<Vector2>& in, Vector2 n, float d, std::vector<Vector2>& out);
// The part of `poly` (star-shaped around `center`) swept from the origin
// side (0 bottom, 1 right, 2 top, 3 left) by amount x 360 degrees; out[0] is
// the centre, ready for a fan.
void RadialCut(const std::vector<Vector2>& poly, Vector2 center, int origin, bool clockwise, float amount,
               std::vector<std::pair<float, Vector2>>& scratch, std::vector<Vector2>& out);
// A triangle fan from poly[0]; uv over `uvRect` (v = 0 at the top).
void EmitFan(DrawList& dl, const std::vector<Vector2>& poly, const Affine2D& toScreen, const Rect& uvRect,
             const Color& color, const Sprite* sprite);
// The band between two outlines with the same number of points.
void EmitRing(DrawList& dl, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
              const Affine2D& toScreen, const Color& color);

}  // namespace ui
}  // namespace engine
