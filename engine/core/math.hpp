/*
 * Provides the small value types used for positions, rotations, colours, areas and layer sets.
 * Vector2 and Vector3 convert into each other implicitly, so 2D and 3D code can be mixed, with z
 * dropped one way and set to 0 the other. Plain operators return new values, and the compound ones
 * are built on them. Equality is not uniform: vectors and quaternions allow a tolerance, while
 * Color and Rect compare exactly. The longer rotation functions and Bounds::Encapsulate are
 * defined in math.cpp.
 */
#pragma once

#include <cmath>

// Value types of the world: single precision throughout, +x right, +y up, angles in degrees
// unless a name says radians. Vectors compare equal within 0.00001 (distance).
namespace engine {

// Pi / 180, so 180 degrees becomes about 3.14159 radians; the next constant is its reciprocal.
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;
// Serves both as the distance below which vectors are equal and as the length up to which
// Normalized returns zero.
inline constexpr float kVectorEpsilon = 0.00001f;

// Declared early because a Vector2 constructor takes one by reference.
struct Vector3;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2(const Vector3& v);  // drops z

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 Up() { return {0, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not tested: zero gives infinities or NaN. Normalized checks the length before
    // dividing.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    bool operator==(Vector2 o) const {
        // Squares are compared to avoid a square root. Because of the tolerance, a == b and b == c
        // do not guarantee a == c, so this does not suit hashing or exact look-up.
        return (*this - o).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon;
    }
    bool operator!=(Vector2 o) const { return !(*this == o); }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Shorter than 0.00001: the zero vector.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > kVectorEpsilon ? *this / m : Zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    bool operator==(Vector3 o) const {
        return (*this - o).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon;
    }
    bool operator!=(Vector3 o) const { return !(*this == o); }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // (3, 4, 0) has length 5 and gives (0.6, 0.8, 0). A vector too short to have a reliable
    // direction gives exactly zero, which the rotation functions test for.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > kVectorEpsilon ? *this / m : Zero();
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments matters: Cross(Right(), Up()) is Forward(), and swapping them negates
    // the result.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component; unlike Dot, the result is still a vector.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};

// Defined only here because it reads the members of Vector3, which must be complete first.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Rotation as a unit quaternion. Euler angles in degrees, applied z, then x, then y.
struct Quaternion {
    // Starts as the identity rotation, whereas a default vector starts at zero.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // The rotation that turns `from` onto `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Negating x, y and z inverts the rotation only at unit length; a quaternion of another length
    // must be normalised first.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Angle(Quaternion a, Quaternion b);

    Quaternion Normalized() const;
    // Each component in [0, 360).
    Vector3 EulerAngles() const;

    // In a * b, b is applied first and then a, so the order matters: a parent's rotation goes on
    // the left of its child's. The result is not normalised again, so rounding errors can build up
    // over long chains.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Inline: transforms apply it at every level of their parent chain.
    Vector3 operator*(Vector3 v) const {
        // Equals q * v * inverse(q) for a unit quaternion, at the cost of two cross products. For
        // 90 degrees about z, u = (0, 0, 0.707) and w = 0.707; v = (1, 0, 0) gives t = (0, 1.414,
        // 0), and the sum is (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // For unit quaternions the dot is the cosine of half the angle between them, so this accepts a
    // difference of up to about 0.16 degrees. The sign counts: q and -q compare unequal.
    bool operator==(Quaternion o) const { return Dot(*this, o) > 1.0f - 0.000001f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

struct Color {
    // A default colour is fully transparent black, while the constructor taking only r, g and b
    // makes an opaque one.
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }

    // Tints channel by channel, alpha included. None of these operators clamps, so results may
    // leave the range 0 to 1.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(const Color& o) const = default;
};

// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // The minimum edges are inside and the maximum edges outside, so adjoining rectangles do not
    // both claim a point. Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5), and a zero or
    // negative size contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect& o) const = default;
};

// Axis-aligned box by centre and half size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;
    constexpr Bounds() = default;
    // Takes the full size but stores half: a size of (4, 2, 2) gives extents of (2, 1, 1).
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    // All faces count as inside, unlike Rect, so even a box of zero size contains its own centre.
    constexpr bool Contains(Vector3 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y &&
               p.z >= center.z - extents.z && p.z <= center.z + extents.z;
    }
    void Encapsulate(Vector3 p);
    // Compares through Vector3's operator, so it has the same tolerance.
    bool operator==(const Bounds& o) const = default;
};

// A set of physics / render layers, one bit per layer index (0..31).
struct LayerMask {
    unsigned value = 0;
    constexpr LayerMask() = default;
    // Explicit so that a layer number is not silently taken for a set of bits: LayerMask(5) holds
    // layers 0 and 2, not layer 5.
    constexpr explicit LayerMask(unsigned v) : value(v) {}
    static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
    constexpr bool Contains(int layer) const {
        // The range is checked first because shifting by a negative amount, or by 32 or more, is
        // undefined. With value 0x30, layers 4 and 5 are contained.
        return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    bool operator==(const LayerMask& o) const = default;
};

}  // namespace engine
