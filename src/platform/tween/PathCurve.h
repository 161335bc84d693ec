// A path through a list of points, walked by arc length: either a smooth
// Catmull-Rom curve that passes through every point, or straight segments.
// Path tweens use it so that a linear ease means constant speed along the curve.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/math/Vector3.h"

namespace engine {

enum class PathType { CatmullRom, Linear };

class PathCurve {
public:
    // Makes room for `pointCount` points so that a later Build of that many
    // points does not allocate.
    void Reserve(size_t pointCount);
    // The path starts at `start` and runs through `waypoints` in order.
    // Consecutive repeated points are dropped (they would add a standstill).
    void Build(const Vector3& start, const std::vector<Vector3>& waypoints, PathType type);

    float Length() const { return length_; }
    // The point at fraction `t` of the length (clamped to 0..1); exactly the
    // first point at 0 and exactly the last at 1.
    Vector3 Evaluate(float t) const;
    const std::vector<Vector3>& points() const { return points_; }

private:
    Vector3 SegmentPoint(size_t segment, float u) const;
    int SamplesPerSegment() const { return type_ == PathType::Linear ? 1 : kCurveSamples; }

    static constexpr int kCurveSamples = 24;
    PathType type_ = PathType::CatmullRom;
    std::vector<Vector3> points_;
    std::vector<float> cumulative_;  // arc length at each sample, first = 0
    float length_ = 0.0f;
};

}  // namespace engine
