// Axis-aligned rectangle: x, y is the bottom-left corner (screen convention).
#pragma once
#include "platform/math/Vector2.h"

namespace engine {

// Describes a rectangle by corner and size and answers point and overlap queries; both tests
// expect width and height not to be negative.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, unlike in Overlaps: rectangles spanning x 0 to 10 and 10 to 20 both
    // contain x = 10 yet do not overlap.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
