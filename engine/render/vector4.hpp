#pragma once

#include "engine/core/math.hpp"

namespace engine {

// Four floats: a material's vector property (a colour, a position with two spare values, ...).
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0)
        : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr explicit Vector4(Color c) : x(c.r), y(c.g), z(c.b), w(c.a) {}

    constexpr Color AsColor() const { return {x, y, z, w}; }
    constexpr Vector3 AsVector3() const { return {x, y, z}; }
    bool operator==(const Vector4& o) const = default;
};

}  // namespace engine
