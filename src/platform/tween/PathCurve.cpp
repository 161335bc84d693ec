/*
 * Samples the path once when it is built, recording the running length at every sample. Evaluation
 * turns a fraction of the length into a distance, finds the samples around it and converts back to
 * a segment and its curve parameter. Build must therefore run before Evaluate gives anything but a
 * zero vector.
 */
#include "platform/tween/PathCurve.h"

#include <algorithm>

namespace engine {

// The count includes the start point; n points make n - 1 segments, so this is enough for either
// path type.
void PathCurve::Reserve(size_t pointCount) {
    points_.reserve(pointCount);
    cumulative_.reserve(pointCount * kCurveSamples + 1);
}

void PathCurve::Build(const Vector3& start, const std::vector<Vector3>& waypoints, PathType type) {
    type_ = type;
    points_.clear();
    points_.push_back(start);
    for (const Vector3& p : waypoints)
        if ((p - points_.back()).SqrMagnitude() > 1e-12f) points_.push_back(p);

    cumulative_.clear();
    cumulative_.push_back(0.0f);
    length_ = 0.0f;
    const int k = SamplesPerSegment();
    for (size_t s = 0; s + 1 < points_.size(); ++s) {
        Vector3 prev = points_[s];
        for (int j = 1; j <= k; ++j) {
            // The last sample takes the waypoint itself, so rounding does not carry into the next
            // segment.
            const Vector3 p = j == k ? points_[s + 1] : SegmentPoint(s, static_cast<float>(j) / k);
            length_ += Vector3::Distance(prev, p);
            cumulative_.push_back(length_);
            prev = p;
        }
    }
}

Vector3 PathCurve::SegmentPoint(size_t s, float u) const {
    const Vector3& p1 = points_[s];
    const Vector3& p2 = points_[s + 1];
    if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    const size_t n = points_.size();
    // Mirrored end points give the curve's ends a natural tangent.
    const Vector3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = s + 2 < n ? points_[s + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0 this reduces to p1 and at u = 1 to p2, which is why the curve passes through every
    // point.
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 PathCurve::Evaluate(float t) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || t <= 0.0f) return points_.front();
    if (t >= 1.0f || length_ <= 0.0f) return points_.back();
    const float d = t * length_;
    // First sample strictly beyond d; the one before it is at or below d.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    if (it == cumulative_.end()) return points_.back();
    const size_t hi = static_cast<size_t>(it - cumulative_.begin());
    // Cannot underflow: the first entry is 0 and d is positive here, so hi is at least 1.
    const size_t lo = hi - 1;
    const float span = cumulative_[hi] - cumulative_[lo];
    const float frac = span > 0.0f ? (d - cumulative_[lo]) / span : 0.0f;
    const int k = SamplesPerSegment();
    const size_t segment = lo / static_cast<size_t>(k);
    // With 24 samples per segment, lo = 30 and frac = 0.5 give segment 1 and u = 6.5 / 24, about
    // 0.27.
    const float u = (static_cast<float>(lo % static_cast<size_t>(k)) + frac) / static_cast<float>(k);
    return SegmentPoint(segment, u);
}

}  // namespace engine
