#pragma once

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// An affine transform of 3D points: a 3×3 linear part and a translation (row-major, the last
// column is the translation). Renderers use it for local → world and world → screen mappings.
struct Matrix3x4 {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Matrix3x4 Identity() { return {}; }

    // Translation, then rotation, then scale, as a transform applies its local values.
    static Matrix3x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
        Vector3 ax = r * Vector3(s.x, 0, 0);
        Vector3 ay = r * Vector3(0, s.y, 0);
        Vector3 az = r * Vector3(0, 0, s.z);
        Matrix3x4 o;
        o.m[0][0] = ax.x, o.m[0][1] = ay.x, o.m[0][2] = az.x, o.m[0][3] = t.x;
        o.m[1][0] = ax.y, o.m[1][1] = ay.y, o.m[1][2] = az.y, o.m[1][3] = t.y;
        o.m[2][0] = ax.z, o.m[2][1] = ay.z, o.m[2][2] = az.z, o.m[2][3] = t.z;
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

    // The axis-aligned box that holds the transformed box.
    Bounds TransformBounds(const Bounds& b) const {
        Bounds out;
        out.center = MultiplyPoint(b.center);
        const float e[3] = {b.extents.x, b.extents.y, b.extents.z};
        float r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] =
                std::fabs(m[i][0]) * e[0] + std::fabs(m[i][1]) * e[1] + std::fabs(m[i][2]) * e[2];
        }
        out.extents = {r[0], r[1], r[2]};
        return out;
    }
};

}  // namespace engine
