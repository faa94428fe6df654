#pragma once

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/render/matrix3x4.hpp"

// Small affine helpers the UI needs on top of Matrix3x4.
namespace engine::ui_math {

// The inverse of an affine map; false (and the identity) when it is singular.
inline bool Invert(const Matrix3x4& a, Matrix3x4& out) {
    const float(&m)[3][4] = a.m;
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    out = Matrix3x4();
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float k = 1.0f / det;
    float r[3][3];
    r[0][0] = c00 * k;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
    r[1][0] = c01 * k;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    r[2][0] = c02 * k;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i][j] = r[i][j];
        out.m[i][3] = -(r[i][0] * m[0][3] + r[i][1] * m[1][3] + r[i][2] * m[2][3]);
    }
    return true;
}

// A screen point (pixels) in the plane z = 0 of a space whose map to pixels is `toPixels`
// (drops the pixel depth: UI spaces are drawn flat).
inline bool ScreenToPlane(const Matrix3x4& toPixels, Vector2 screen, Vector2& local) {
    // Solve the 2D part: toPixels maps (x, y, 0) to pixels.
    const float a = toPixels.m[0][0], b = toPixels.m[0][1], c = toPixels.m[1][0],
                d = toPixels.m[1][1];
    const float det = a * d - b * c;
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float px = screen.x - toPixels.m[0][3], py = screen.y - toPixels.m[1][3];
    local = {(d * px - b * py) / det, (a * py - c * px) / det};
    return true;
}

inline Matrix3x4 Translation(float x, float y, float z = 0) {
    Matrix3x4 o;
    o.m[0][3] = x, o.m[1][3] = y, o.m[2][3] = z;
    return o;
}

inline Matrix3x4 Scale(float s) {
    Matrix3x4 o;
    o.m[0][0] = s, o.m[1][1] = s, o.m[2][2] = s;
    return o;
}

}  // namespace engine::ui_math
