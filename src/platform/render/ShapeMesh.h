// Geometry helpers shared by the flat world renderers: circle tables,
// polygon triangulation, outline offsets and the screen-space emitters that
// turn a loop of points into DrawList triangles. Nothing here allocates once
// the caller's scratch vectors have grown to size.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace engine {

class DrawList;
struct Sprite;

namespace shapemesh {

// cos/sin of n equal steps counter-clockwise from +x; computed once per count (3..256).
const std::vector<Vector2>& UnitCircle(int segments);
// Segments for a circle of the given radius in pixels: chords of about 12 px,
// a multiple of 4 between 12 and 96.
int AutoSegments(float radiusPixels);

// Twice-signed area over 2 (positive: counter-clockwise).
float SignedArea(const std::vector<Vector2>& loop);
// Ear clipping of a simple polygon (either winding) into triangles with the
// given indices; false (and `out` empty) when it is degenerate or self-crossing.
bool Triangulate(const std::vector<Vector2>& loop, std::vector<uint32_t>& out);
// The loop pushed outwards by `distance` (mitred corners, miter at most 4x).
void OffsetLoop(const std::vector<Vector2>& loop, float distance, std::vector<Vector2>& out);

// Emitters in screen pixels. `uv` may be empty (flat colour); otherwise one per point.
// A convex loop as a fan from its first point.
void AddConvex(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& pts,
               const std::vector<Vector2>& uv);
// Triangles given by index triples into pts.
void AddIndexed(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& pts,
                const std::vector<Vector2>& uv, const std::vector<uint32_t>& triangles);
// The band between two closed loops of equal length.
void AddBand(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& outer,
             const std::vector<Vector2>& outerUv, const std::vector<Vector2>& inner,
             const std::vector<Vector2>& innerUv);

}  // namespace shapemesh
}  // namespace engine
