#include "engine/physics/geometry_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace engine {

float Affine2D::MaxScale() const {
    return std::max(ex.Magnitude(), ey.Magnitude());
}

bool Affine2D::NearlyEquals(const Affine2D& o, float tolerance) const {
    auto near = [tolerance](Vector2 a, Vector2 b) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    };
    return near(origin, o.origin) && near(ex, o.ex) && near(ey, o.ey);
}

Affine2D Affine2D::Of(const Transform& t) {
    Vector3 o = t.TransformPoint(Vector3::Zero());
    Vector3 x = t.TransformPoint(Vector3::Right());
    Vector3 y = t.TransformPoint(Vector3::Up());
    return {Vector2(o), Vector2(x - o), Vector2(y - o)};
}

Affine2D Affine2D::InverseOfRigid(Vector2 position, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // Rotation by -angle, then the translation.
    Affine2D a;
    a.ex = {c, -s};
    a.ey = {s, c};
    a.origin = a.ApplyVector(-position);
    return a;
}

Affine2D Affine2D::Compose(const Affine2D& outer, const Affine2D& inner) {
    return {outer.Apply(inner.origin), outer.ApplyVector(inner.ex), outer.ApplyVector(inner.ey)};
}

Affine2D Affine2D::Inverse() const {
    float det = ex.x * ey.y - ey.x * ex.y;
    if (det == 0 || !std::isfinite(det)) return {{0, 0}, {0, 0}, {0, 0}};
    Affine2D inv;
    inv.ex = {ey.y / det, -ex.y / det};
    inv.ey = {-ey.x / det, ex.x / det};
    inv.origin = -inv.ApplyVector(origin);
    return inv;
}

namespace geometry2d {
namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Removes welded neighbours and collinear points of a ring.
std::vector<Vector2> CleanRing(const std::vector<Vector2>& in) {
    std::vector<Vector2> ring;
    for (Vector2 p : in) {
        if (!IsFinite(p)) continue;
        if (!ring.empty() && Vector2::Distance(ring.back(), p) < kWeldDistance) continue;
        ring.push_back(p);
    }
    while (ring.size() > 1 && Vector2::Distance(ring.front(), ring.back()) < kWeldDistance)
        ring.pop_back();
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            Vector2 a = ring[(i + ring.size() - 1) % ring.size()];
            Vector2 b = ring[i];
            Vector2 c = ring[(i + 1) % ring.size()];
            float len = Vector2::Distance(a, c);
            if (len <= 0 || std::fabs(Cross(a, b, c)) / len < kWeldDistance * 0.1f) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    return ring;
}

void AddConvex(const std::vector<Vector2>& ccw, std::vector<ShapePiece2D>& out) {
    // Fan split of a convex ring into pieces of at most 8 points.
    if (static_cast<int>(ccw.size()) <= kMaxPolygonVertices) {
        ShapePiece2D piece;
        if (MakeConvex(ccw, piece)) out.push_back(std::move(piece));
        return;
    }
    std::size_t start = 1;
    while (start + 1 < ccw.size()) {
        std::vector<Vector2> fan{ccw[0]};
        std::size_t end = std::min(ccw.size() - 1, start + kMaxPolygonVertices - 2);
        for (std::size_t i = start; i <= end; ++i) fan.push_back(ccw[i]);
        ShapePiece2D piece;
        if (MakeConvex(fan, piece)) out.push_back(std::move(piece));
        start = end;
    }
}

bool IsConvexCcw(const std::vector<Vector2>& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Vector2 a = ring[i], b = ring[(i + 1) % ring.size()], c = ring[(i + 2) % ring.size()];
        if (Cross(a, b, c) < 0) return false;
    }
    return true;
}

}  // namespace

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float SignedArea(const std::vector<Vector2>& ring) {
    double a = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Vector2 p = ring[i], q = ring[(i + 1) % ring.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    std::erase_if(pts, [](Vector2 p) { return !IsFinite(p); });
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return {};
    std::vector<Vector2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return CleanRing(hull);
}

bool MakeConvex(const std::vector<Vector2>& points, ShapePiece2D& out) {
    std::vector<Vector2> hull = ConvexHull(points);
    if (hull.size() < 3 || static_cast<int>(hull.size()) > kMaxPolygonVertices) return false;
    if (SignedArea(hull) < kWeldDistance * kWeldDistance) return false;
    out.kind = ShapePiece2D::Kind::Polygon;
    out.points = std::move(hull);
    return true;
}

void Decompose(const std::vector<Vector2>& input, std::vector<ShapePiece2D>& out) {
    std::vector<Vector2> ring = CleanRing(input);
    if (ring.size() < 3) return;
    if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    if (IsConvexCcw(ring)) {
        AddConvex(ring, out);
        return;
    }
    // Ear clipping; every ear becomes a triangle.
    std::vector<Vector2> rest = ring;
    std::size_t guard = rest.size() * rest.size() + 8;
    while (rest.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            Vector2 a = rest[(i + rest.size() - 1) % rest.size()];
            Vector2 b = rest[i];
            Vector2 c = rest[(i + 1) % rest.size()];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (std::size_t j = 0; j < rest.size() && empty; ++j) {
                Vector2 p = rest[j];
                if (p == a || p == b || p == c) continue;
                if (PointInTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            AddConvex({a, b, c}, out);
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: keep what was clipped
    }
    if (rest.size() == 3) AddConvex(rest, out);
}

}  // namespace geometry2d
}  // namespace engine
