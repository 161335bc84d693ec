// Column-major 4x4 matrix for transforms (translate, rotate, scale) and
// projections. m[col][row].
#pragma once
#include <array>
#include <cstring>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// Builds, combines, applies and inverts 4x4 float transforms. TRS turns a position, rotation and
// scale into a matrix, operator* chains two matrices with the right-hand one acting first, and
// MultiplyPoint or MultiplyVector applies the result to a column vector. The operations return new
// values and leave their operands alone. A default-constructed matrix is all zeros, not identity,
// so a transform has to start from Identity() or TRS.
struct Matrix4x4 {
    std::array<std::array<float, 4>, 4> m{};

    static Matrix4x4 Identity() {
        Matrix4x4 r;
        for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
        return r;
    }

    // Takes the row first although storage is column first: At(0, 3) is m[3][0], the x
    // translation.
    float& At(int row, int col) { return m[col][row]; }
    float At(int row, int col) const { return m[col][row]; }

    // The rotated axes, each stretched by its scale, become the first three columns, so a point is
    // scaled, then rotated, then moved. With no rotation, s = (2, 2, 2) and t = (5, 0, 0), the
    // point (1, 0, 0) lands on (7, 0, 0). q must be of unit length, or its length leaks into the
    // scale.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
        const Vector3 c0 = q * Vector3{1, 0, 0} * s.x;
        const Vector3 c1 = q * Vector3{0, 1, 0} * s.y;
        const Vector3 c2 = q * Vector3{0, 0, 1} * s.z;
        Matrix4x4 r;
        r.m[0] = {c0.x, c0.y, c0.z, 0};
        r.m[1] = {c1.x, c1.y, c1.z, 0};
        r.m[2] = {c2.x, c2.y, c2.z, 0};
        r.m[3] = {t.x, t.y, t.z, 1};
        return r;
    }

    // Each column of the product is a sum of this matrix's columns, the four
    // rows added side by side in one vector (each sum runs in the same order
    // as row by row, so the result is the same to the bit).
    Matrix4x4 operator*(const Matrix4x4& o) const {
        using F4 = float __attribute__((vector_size(16)));
        F4 a[4];
        // Copying avoids casting the float arrays to a vector type that expects 16-byte alignment,
        // which std::array<float, 4> does not promise. After it a[i] holds column i.
        std::memcpy(a, m.data(), sizeof(a));
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c) {
            const std::array<float, 4>& b = o.m[c];
            F4 col = {0.0f, 0.0f, 0.0f, 0.0f};
            // The scalar b[0] multiplies all four lanes, so this adds column 0 of the left matrix
            // weighted by row 0 of the current right-hand column.
            col += a[0] * b[0];
            col += a[1] * b[1];
            col += a[2] * b[2];
            col += a[3] * b[3];
            std::memcpy(r.m[c].data(), &col, sizeof(col));
        }
        return r;
    }

    // Treats p as having a fourth component of 1, so the translation column applies.
    Vector3 MultiplyPoint(const Vector3& p) const {
        const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        // Affine matrices give w = 1 and skip the division; projections need it. With w = 0 there
        // is no finite point to divide down to, so the undivided x, y, z are returned.
        return w != 0.0f && w != 1.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
    }
    // Treats v as having a fourth component of 0: rotation and scale apply, translation does not,
    // and there is no division by w. The TRS example above turns the vector (1, 0, 0) into (2, 0,
    // 0).
    Vector3 MultiplyVector(const Vector3& v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }

    // General inverse (cofactor expansion); returns identity for singular input.
    Matrix4x4 Inverse() const {
        // Flat view of the columns: a[col * 4 + row], so a[12] to a[14] are the translation. inv
        // uses the same layout and first receives the adjugate, the inverse before division by the
        // determinant.
        const float* a = &m[0][0];
        float inv[16];
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Column 0 of the matrix times row 0 of the adjugate gives the determinant without further
        // cofactors. For a diagonal of 2, 4, 5, 1, inv[0] is 4 * 5 * 1 = 20 and det is 40, so the
        // inverse starts with 20 / 40 = 0.5.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        // Only an exact zero counts as singular; a tiny determinant still goes through and yields
        // very large entries. A caller cannot tell this fallback from a true identity inverse.
        if (det == 0.0f) return Identity();
        det = 1.0f / det;
        Matrix4x4 r;
        float* o = &r.m[0][0];
        for (int i = 0; i < 16; ++i) o[i] = inv[i] * det;
        return r;
    }
};

}  // namespace engine
