#include "engine/physics/shape_overlap.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_internal {

namespace {

float TrueRadius(const b2Shape* s) {
    return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
}

// Pairs closer to touching than this (far more than the distance routine's rounding) are left
// to that routine, so that the plain arithmetic never answers otherwise.
constexpr float kSureMargin = 1e-3f;

}  // namespace

SimplePiece SimpleOf(const b2Shape* s, const b2Transform& xf) {
    SimplePiece out;
    if (s->GetType() == b2Shape::e_circle) {
        out.kind = SimplePiece::kCircle;
        out.lo = b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p);
        out.radius = s->m_radius;
        return out;
    }
    if (s->GetType() != b2Shape::e_polygon || xf.q.s != 0.0f) return out;
    const auto* poly = static_cast<const b2PolygonShape*>(s);
    if (poly->m_count != 4) return out;
    for (int i = 0; i < 4; ++i) {
        if (poly->m_normals[i].x != 0.0f && poly->m_normals[i].y != 0.0f) return out;
    }
    out.lo = out.hi = b2Mul(xf, poly->m_vertices[0]);
    for (int i = 1; i < 4; ++i) {
        const b2Vec2 v = b2Mul(xf, poly->m_vertices[i]);
        out.lo = b2Min(out.lo, v);
        out.hi = b2Max(out.hi, v);
    }
    out.kind = SimplePiece::kRect;
    return out;
}

namespace {

// How far the point lies outside the rectangle (0 inside or on it).
float PointToRect(b2Vec2 p, const SimplePiece& r) {
    const float dx = std::max({r.lo.x - p.x, 0.0f, p.x - r.hi.x});
    const float dy = std::max({r.lo.y - p.y, 0.0f, p.y - r.hi.y});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

int SureOverlap(const SimplePiece& a, const SimplePiece& b) {
    float gap = 0;  // the distance between the pieces, negative where it is sure they overlap
    if (a.kind == SimplePiece::kRect && b.kind == SimplePiece::kRect) {
        const float gx = std::max(a.lo.x - b.hi.x, b.lo.x - a.hi.x);
        const float gy = std::max(a.lo.y - b.hi.y, b.lo.y - a.hi.y);
        if (gx > kOverlapTolerance + kSureMargin || gy > kOverlapTolerance + kSureMargin) return -1;
        return gx < -kSureMargin && gy < -kSureMargin ? 1 : 0;
    }
    if (a.kind == SimplePiece::kCircle && b.kind == SimplePiece::kCircle) {
        gap = b2Distance(a.lo, b.lo) - a.radius - b.radius;
    } else {
        const SimplePiece& circle = a.kind == SimplePiece::kCircle ? a : b;
        const SimplePiece& rect = a.kind == SimplePiece::kCircle ? b : a;
        const float outside = PointToRect(circle.lo, rect);
        // A centre inside the rectangle: overlapping by at least the radius.
        gap = outside > 0 ? outside - circle.radius : -circle.radius;
    }
    if (gap > kOverlapTolerance + kSureMargin) return -1;
    return gap < -kSureMargin ? 1 : 0;
}

bool ShapesOverlapExactly(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                          const b2Transform& xb) {
    b2DistanceInput input;
    input.proxyA.Set(a, ia);
    input.proxyB.Set(b, ib);
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = false;  // polygon skins are the solver's business, not geometry
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &input);
    return out.distance <= TrueRadius(a) + TrueRadius(b) + kOverlapTolerance;
}

bool ShapesOverlap(const b2Shape* a, int ia, const b2Transform& xa, const b2Shape* b, int ib,
                   const b2Transform& xb) {
    const SimplePiece sa = SimpleOf(a, xa);
    if (sa.kind != SimplePiece::kNone) {
        const SimplePiece sb = SimpleOf(b, xb);
        if (sb.kind != SimplePiece::kNone) {
            const int sure = SureOverlap(sa, sb);
            if (sure != 0) return sure > 0;
        }
    }
    return ShapesOverlapExactly(a, ia, xa, b, ib, xb);
}

}  // namespace engine::physics_internal
