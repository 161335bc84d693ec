// Rotation as a unit quaternion. Euler angles are degrees applied Z, then X,
// then Y (left-handed, y up, z forward), as the game's formulas assume.
#pragma once
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace engine {

// Builds rotations from an axis and angle, Euler angles or a view direction, then composes,
// blends, measures and applies them. Euler chains three AngleAxis turns and EulerAngles reads them
// back through rotation matrix entries. Rotating a vector and Inverse both rely on unit length,
// which products keep only up to rounding, so long chains need Normalized().
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components exactly, so q and -q differ here although they are the same rotation;
    // Angle() treats them as equal.
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // The axis may have any length above 1e-5, since it is normalized here. Half the angle goes
    // in: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        const Vector3 n = axis.Normalized();
        const float h = degrees * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }

    // The right-hand rotation acts first, and the order matters.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    Vector3 operator*(const Vector3& v) const {
        // v' = q v q^-1, expanded.
        const Vector3 u{x, y, z};
        // For the 90 degree turn about up and v = (0, 0, 1), t is (1.4142, 0, 0); the sum below is
        // (0, 0, 1) + (1, 0, 0) + (0, 0, -1) = (1, 0, 0), so forward turns to right.
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

    Quaternion Normalized() const {
        const float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }

    // Z first, then X, then Y: q = qY * qX * qZ.
    static Quaternion Euler(const Vector3& e) {
        return AngleAxis(e.y, Vector3::Up()) * AngleAxis(e.x, Vector3::Right()) * AngleAxis(e.z, Vector3::Forward());
    }
    static Quaternion Euler(float ex, float ey, float ez) { return Euler(Vector3{ex, ey, ez}); }

    // Inverse of Euler(), each angle in [0, 360).
    Vector3 EulerAngles() const {
        // Rotation matrix entries for q = Y * X * Z.
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
        const float m12 = 2.0f * (yz - wx);  // row 1, col 2
        // Rounding can push the value just past 1, where asin would return NaN.
        const float sinX = std::clamp(-m12, -1.0f, 1.0f);
        float ax, ay, az;
        ax = std::asin(sinX);
        // Beyond about 89.2 degrees of pitch both arguments of each atan2 shrink towards zero and
        // the angles become noise.
        if (std::fabs(sinX) < 0.9999f) {
            ay = std::atan2(2.0f * (xz + wy), 1.0f - 2.0f * (xx + yy));
            az = std::atan2(2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz));
        } else {
            // Here Y and Z turn about the same line, so only their combination is known. Z is set
            // to 0 and Y takes it all: Euler(90, 30, 10) reads back as about (90, 20, 0).
            ay = std::atan2(-2.0f * (xz - wy), 1.0f - 2.0f * (yy + zz));
            az = 0.0f;
        }
        auto wrap = [](float rad) {
            float d = rad * Mathf::Rad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0.0f) d += 360.0f;
            // A tiny negative angle plus 360 can round to 360 itself, which would leave the
            // half-open range.
            if (d >= 360.0f - 1e-4f) d = 0.0f;
            return d;
        };
        return {wrap(ax), wrap(ay), wrap(az)};
    }

    // Rotation whose forward (+z) points along `forward`, with `up` as close to up as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) {
        const Vector3 f = forward.Normalized();
        if (f.SqrMagnitude() < 1e-10f) return Identity();
        Vector3 r = Vector3::Cross(up, f);
        // Looking along `up` leaves no sideways direction, so z serves as the up hint; if forward
        // lies along z too, the next line picks the x axis.
        if (r.SqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3{0, 0, 1}, f);
        if (r.SqrMagnitude() < 1e-10f) r = Vector3::Right();
        r = r.Normalized();
        // f and r are perpendicular unit vectors, so u needs no normalizing.
        const Vector3 u = Vector3::Cross(f, r);
        // Matrix columns r, u, f -> quaternion.
        const float m00 = r.x, m01 = u.x, m02 = f.x;
        const float m10 = r.y, m11 = u.y, m12 = f.y;
        const float m20 = r.z, m21 = u.z, m22 = f.z;
        const float trace = m00 + m11 + m22;
        Quaternion q;
        // Each branch divides by four times a component known to be large enough, which avoids
        // dividing by nearly zero. Facing (0, 0, -1) gives diagonal -1, 1, -1 and trace -1, so the
        // m11 branch runs with s = 4 and yields (0, 1, 0, 0).
        if (trace > 0.0f) {
            const float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        float d = Dot(a, b);
        // b and -b are the same rotation; flipping the sign takes the shorter way round.
        if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // sin(th) nears zero for close rotations, so a normalized straight blend replaces the
        // division.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
                .Normalized();
        }
        const float th = std::acos(d);
        const float s0 = std::sin((1.0f - t) * th) / std::sin(th);
        const float s1 = std::sin(t * th) / std::sin(th);
        return {a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
    }

    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value makes q and -q agree, and the cap keeps acos in its domain. Angles
        // under about 0.16 degrees are reported as 0.
        const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
};

}  // namespace engine
