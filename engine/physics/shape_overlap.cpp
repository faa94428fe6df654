#include "engine/physics/shape_overlap.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::physics_internal {

namespace {

float TrueRadius(const b2Shape* s) {
    return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
}

// Pairs closer to touching than this (far more than the distance routine's rounding, which grows
// with the size of the coordinates) are left to that routine, so that the plain arithmetic never
// answers otherwise.
float MarginAt(float reach) {
    return 1e-4f + 16 * FLT_EPSILON * reach;
}

}  // namespace

SimplePiece SimpleOf(const b2Shape* s, const b2Transform& xf) {
    SimplePiece out;
    if (s->GetType() == b2Shape::e_circle) {
        out.kind = SimplePiece::kCircle;
        out.lo = b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p);
        out.radius = s->m_radius;
        out.margin = MarginAt(std::max(std::fabs(out.lo.x), std::fabs(out.lo.y)) + out.radius);
        return out;
    }
    if (s->GetType() != b2Shape::e_polygon) return out;
    const auto* poly = static_cast<const b2PolygonShape*>(s);
    out.kind = SimplePiece::kPolygon;
    out.polygon = poly;
    out.xf = xf;
    float extent = 0;
    for (int i = 0; i < poly->m_count; ++i)
        extent = std::max({extent, std::fabs(poly->m_vertices[i].x), std::fabs(poly->m_vertices[i].y)});
    out.margin = MarginAt(std::max(std::fabs(xf.p.x), std::fabs(xf.p.y)) + 1.5f * extent);
    if (xf.q.s != 0.0f || poly->m_count != 4) return out;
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

// The largest separation of `b`'s vertices from the faces of `a` (in a's frame): positive, it
// is a gap between the two along that face's normal.
float FaceSeparation(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b,
                     const b2Transform& xb) {
    const b2Transform toA = b2MulT(xa, xb);
    b2Vec2 vb[b2_maxPolygonVertices];
    for (int j = 0; j < b.m_count; ++j) vb[j] = b2Mul(toA, b.m_vertices[j]);
    float most = -b2_maxFloat;
    for (int i = 0; i < a.m_count; ++i) {
        const b2Vec2 n = a.m_normals[i];
        const b2Vec2 v = a.m_vertices[i];
        float least = b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j) least = std::min(least, b2Dot(n, vb[j] - v));
        most = std::max(most, least);
    }
    return most;
}

// The separating-axis test of two convex polygons, or of a polygon and a circle.
int SurePolygonOverlap(const SimplePiece& a, const SimplePiece& b) {
    const float margin = SureMargin(a, b);
    float gap = 0;
    if (a.kind == SimplePiece::kCircle || b.kind == SimplePiece::kCircle) {
        const SimplePiece& circle = a.kind == SimplePiece::kCircle ? a : b;
        const SimplePiece& poly = a.kind == SimplePiece::kCircle ? b : a;
        const b2Vec2 c = b2MulT(poly.xf, circle.lo);
        float most = -b2_maxFloat;
        for (int i = 0; i < poly.polygon->m_count; ++i)
            most = std::max(most, b2Dot(poly.polygon->m_normals[i], c - poly.polygon->m_vertices[i]));
        // Outside, the centre is at least that far from the polygon (further off a corner);
        // inside, the circle overlaps it.
        if (most > 0) {
            if (most - circle.radius > kOverlapTolerance + margin) return -1;
            return 0;
        }
        gap = most - circle.radius;
    } else {
        // Apart along some face normal: at least that far apart; overlapping along every one
        // (convex pieces): overlapping.
        gap = std::max(FaceSeparation(*a.polygon, a.xf, *b.polygon, b.xf),
                       FaceSeparation(*b.polygon, b.xf, *a.polygon, a.xf));
    }
    if (gap > kOverlapTolerance + margin) return -1;
    return gap < -margin ? 1 : 0;
}

}  // namespace

int SureOverlapOther(const SimplePiece& a, const SimplePiece& b) {
    if (a.kind == SimplePiece::kRect && b.kind == SimplePiece::kRect) return SureOverlap(a, b);
    if (a.kind == SimplePiece::kNone || b.kind == SimplePiece::kNone) return 0;
    if (a.kind == SimplePiece::kPolygon || b.kind == SimplePiece::kPolygon)
        return SurePolygonOverlap(a, b);
    const float margin = SureMargin(a, b);
    float gap = 0;  // the distance between the pieces, negative where it is sure they overlap
    if (a.kind == SimplePiece::kCircle && b.kind == SimplePiece::kCircle) {
        gap = b2Distance(a.lo, b.lo) - a.radius - b.radius;
    } else {
        const SimplePiece& circle = a.kind == SimplePiece::kCircle ? a : b;
        const SimplePiece& rect = a.kind == SimplePiece::kCircle ? b : a;
        const float outside = PointToRect(circle.lo, rect);
        // A centre inside the rectangle: overlapping by at least the radius.
        gap = outside > 0 ? outside - circle.radius : -circle.radius;
    }
    if (gap > kOverlapTolerance + margin) return -1;
    return gap < -margin ? 1 : 0;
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
