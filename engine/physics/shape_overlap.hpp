#pragma once

#include <box2d/box2d.h>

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
    // Bounds the size of its world coordinates (rounding grows with them).
    float reach = 0;
    // Every polygon (rectangles too): for the separating-axis test.
    const b2PolygonShape* polygon = nullptr;
    b2Transform xf;
};

// The piece as a rectangle, circle or polygon, or kind kNone for any other piece.
SimplePiece SimpleOf(const b2Shape* s, const b2Transform& xf);

// 1: they overlap for sure, -1: they are apart for sure, 0: too close to call with plain
// arithmetic (then ask ShapesOverlapExactly).
int SureOverlap(const SimplePiece& a, const SimplePiece& b);

// The general test (the distance routine), for any pieces.
bool ShapesOverlapExactly(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                          const b2Transform& xb);

// The same answer as ShapesOverlapExactly, through plain arithmetic where it is sure.
bool ShapesOverlap(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                   const b2Transform& xb);

}  // namespace engine::physics_internal
