#pragma once

#include <cmath>
#include <cstring>

#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/float4.hpp"

namespace engine {

// An affine transform of 3D points: a 3×3 linear part and a translation (row-major, the last
// column is the translation). Renderers use it for local → world and world → screen mappings.
struct Matrix3x4 {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Matrix3x4 Identity() { return {}; }

    // Translation, then rotation, then scale, as a transform applies its local values.
    static Matrix3x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
        Matrix3x4 o;
        if (r.x == 0 && r.y == 0 && r.z == 0) {  // the usual case in 2D: no rotation
            o.m[0][0] = s.x, o.m[1][1] = s.y, o.m[2][2] = s.z;
        } else {
            const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
            const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
            const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
            o.m[0][0] = (1 - 2 * (yy + zz)) * s.x, o.m[0][1] = 2 * (xy - wz) * s.y,
            o.m[0][2] = 2 * (xz + wy) * s.z;
            o.m[1][0] = 2 * (xy + wz) * s.x, o.m[1][1] = (1 - 2 * (xx + zz)) * s.y,
            o.m[1][2] = 2 * (yz - wx) * s.z;
            o.m[2][0] = 2 * (xz - wy) * s.x, o.m[2][1] = 2 * (yz + wx) * s.y,
            o.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
        }
        o.m[0][3] = t.x, o.m[1][3] = t.y, o.m[2][3] = t.z;
        return o;
    }

    // Local → world of a transform (the same composition as Transform::TransformPoint).
    static Matrix3x4 LocalToWorld(const Transform* t) {
        Matrix3x4 local = TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
        return t->Parent() != nullptr ? LocalToWorld(t->Parent()) * local : local;
    }

    Matrix3x4 operator*(const Matrix3x4& o) const {
        Matrix3x4 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
                if (j == 3) v += m[i][3];
                r.m[i][j] = v;
            }
        }
        return r;
    }

    Vector3 Column(int i) const { return {m[0][i], m[1][i], m[2][i]}; }

    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    bool IsIdentity() const {
        return All((Row(0) == Float4{1, 0, 0, 0}) & (Row(1) == Float4{0, 1, 0, 0}) &
                   (Row(2) == Float4{0, 0, 1, 0}));
    }
    // `space` × this, skipping the work when `space` is the identity (the world pass).
    Matrix3x4 After(const Matrix3x4& space) const {
        return space.IsIdentity() ? *this : space * *this;
    }

    bool LinearIsIdentity() const {
        const Int4 translation{0, 0, 0, -1};  // not compared
        return All(((Row(0) == Float4{1, 0, 0, 0}) & (Row(1) == Float4{0, 1, 0, 0}) &
                    (Row(2) == Float4{0, 0, 1, 0})) |
                   translation);
    }

    // The axis-aligned box that holds the transformed box.
    Bounds TransformBounds(const Bounds& b) const {
        Float4 c[4];
        Columns(c);
        const Float4 center = c[0] * b.center.x + c[1] * b.center.y + c[2] * b.center.z + c[3];
        const Float4 extents =
            Abs(c[0]) * b.extents.x + Abs(c[1]) * b.extents.y + Abs(c[2]) * b.extents.z;
        Bounds out;
        out.center = {center[0], center[1], center[2]};
        out.extents = {extents[0], extents[1], extents[2]};
        return out;
    }

    // Four floats at a time: row i, and the columns (x, y and z axes, translation) with w = 0.
    // Sums over them in the order of the scalar ones give the same values.
    Float4 Row(int i) const {
        Float4 r;
        std::memcpy(&r, m[i], sizeof r);
        return r;
    }
    void Columns(Float4 (&c)[4]) const {
        const Float4 r0 = Row(0), r1 = Row(1), r2 = Row(2), zero{};
        const Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
        const Float4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
        const Float4 t2 = __builtin_shufflevector(r2, zero, 0, 4, 1, 5);
        const Float4 t3 = __builtin_shufflevector(r2, zero, 2, 6, 3, 7);
        c[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        c[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        c[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        c[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    }
};

}  // namespace engine
