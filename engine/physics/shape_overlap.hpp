#pragma once

#include <box2d/box2d.h>

#include <algorithm>

// Whether two pieces of colliders overlap, edges counting: the trigger pass's and the overlap
// queries' test. Inside the physics module only.
namespace engine::physics_internal {

// Pieces closer than this count as touching.
constexpr float kOverlapTolerance = 1e-5f;

// Boxes that stay on the axes and circles, the common pieces, in world space; any other convex
// polygon by its shape and placement.
struct SimplePiece {
    enum Kind { kNone, kRect, kCircle, kPolygon } kind = kNone;
    b2Vec2 lo{0, 0}, hi{0, 0};  // the rectangle, or the circle's centre in lo
    float radius = 0;
    // How close to touching a pair with it must be to be left to the distance routine: that
    // routine's rounding grows with the size of the coordinates.
    float margin = 0;
    // Every polygon (rectangles too): for the separating-axis test.
    const b2PolygonShape* polygon = nullptr;
    b2Transform xf;
};

// The piece as a rectangle, circle or polygon, or kind kNone for any other piece.
SimplePiece SimpleOf(const b2Shape* s, const b2Transform& xf);

// The box Box2D computes for the piece of a rectangle or a circle, from its simple form (the same
// arithmetic, so the same box); false for any other kind, whose box Box2D must compute.
inline bool SimpleBox(const SimplePiece& piece, const b2Shape* s, b2AABB& box) {
    if (piece.kind != SimplePiece::kRect && piece.kind != SimplePiece::kCircle) return false;
    const float r = s->m_radius;
    const b2Vec2 hi = piece.kind == SimplePiece::kRect ? piece.hi : piece.lo;
    box.lowerBound.Set(piece.lo.x - r, piece.lo.y - r);
    box.upperBound.Set(hi.x + r, hi.y + r);
    return true;
}

// 1: they overlap for sure, -1: they are apart for sure, 0: too close to call with plain
// arithmetic (then ask ShapesOverlapExactly).
// How close to touching a pair must be to be left to the distance routine.
inline float SureMargin(const SimplePiece& a, const SimplePiece& b) {
    return std::max(a.margin, b.margin);
}

// (Any pair; SureOverlap answers two rectangles itself.)
int SureOverlapOther(const SimplePiece& a, const SimplePiece& b);
inline int SureOverlap(const SimplePiece& a, const SimplePiece& b) {
    // Two rectangles, the crowd's usual pair, here.
    if (a.kind == SimplePiece::kRect && b.kind == SimplePiece::kRect) {
        const float margin = SureMargin(a, b);
        const float gx = std::max(a.lo.x - b.hi.x, b.lo.x - a.hi.x);
        const float gy = std::max(a.lo.y - b.hi.y, b.lo.y - a.hi.y);
        if (gx > kOverlapTolerance + margin || gy > kOverlapTolerance + margin) return -1;
        return gx < -margin && gy < -margin ? 1 : 0;
    }
    return SureOverlapOther(a, b);
}

// The general test (the distance routine), for any pieces.
bool ShapesOverlapExactly(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                          const b2Transform& xb);

// The same answer as ShapesOverlapExactly, through plain arithmetic where it is sure.
bool ShapesOverlap(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                   const b2Transform& xb);

}  // namespace engine::physics_internal
