/*
 * Maps points between 2D frames and cuts outlines into convex pieces of at most 8 points.
 * Decompose cleans a ring, turns it counter-clockwise, then fans it if it is convex or clips ears
 * if it is not. Both ways end in AddConvex and MakeConvex, which take the hull of each candidate
 * and drop those without enough area. The convexity and ear tests read the sign of a cross
 * product, so they hold only for counter-clockwise rings.
 */
#include "engine/physics/geometry_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace engine {

float Affine2D::MaxScale() const {
    return std::max(ex.Magnitude(), ey.Magnitude());
}

// The axes are compared as well as the origin, so a pure turn or scale counts as a change. A NaN
// on either side compares as different.
bool Affine2D::NearlyEquals(const Affine2D& o, float tolerance) const {
    auto near = [tolerance](Vector2 a, Vector2 b) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    };
    return near(origin, o.origin) && near(ex, o.ex) && near(ey, o.ey);
}

Affine2D Affine2D::Of(const Transform& t) {
    Vector3 o, x, y;
    t.AxisPoints(o, x, y);
    // AxisPoints gives points, not directions, so the origin is subtracted to leave the axes with
    // their scale. Dropping z does the projection.
    return {Vector2(o), Vector2(x - o), Vector2(y - o)};
}

Affine2D Affine2D::InverseOfRigid(Vector2 position, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // Rotation by -angle, then the translation.
    Affine2D a;
    a.ex = {c, -s};
    a.ey = {s, c};
    // Needs ex and ey set first, since it turns the negated position with them. At position (2, 0)
    // and a quarter turn, ex = (0, -1), ey = (1, 0) and the origin is (0, 2), so the world point
    // (2, 1) maps to (1, 0).
    a.origin = a.ApplyVector(-position);
    return a;
}

// The inner map applies first. Its axes are directions, so they take the outer turn and scale but
// not the outer origin.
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

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the three lie on a line.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so a corner that
// only touches an ear still blocks it.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Removes welded neighbours and collinear points of a ring, in one pass.
std::vector<Vector2> CleanRing(const std::vector<Vector2>& in) {
    std::vector<Vector2> ring;
    for (Vector2 p : in) {
        if (!IsFinite(p)) continue;
        // Measured from the last point kept, not the last one read, so a run of tiny steps cannot
        // vanish as a whole.
        if (!ring.empty() && Vector2::Distance(ring.back(), p) < kWeldDistance) continue;
        ring.push_back(p);
    }
    while (ring.size() > 1 && Vector2::Distance(ring.front(), ring.back()) < kWeldDistance)
        ring.pop_back();
    auto collinear = [](Vector2 a, Vector2 b, Vector2 c) {
        float len = Vector2::Distance(a, c);
        // Twice the area over the base is the distance of b from the line a-c, so a corner goes
        // when it sticks out by less than 0.0005. Coinciding ends mean a spike that turns back on
        // itself, which goes too.
        return len <= 0 || std::fabs(Cross(a, b, c)) / len < kWeldDistance * 0.1f;
    };
    // A stack: each new point drops the collinear corners it leaves behind.
    std::vector<Vector2> kept;
    kept.reserve(ring.size());
    for (Vector2 p : ring) {
        while (kept.size() >= 2 && collinear(kept[kept.size() - 2], kept.back(), p))
            kept.pop_back();
        kept.push_back(p);
    }
    // Then the corners where the ring closes.
    std::size_t first = 0;
    bool changed = true;
    // Dropping one corner at the seam can line up the next, so both sides are tried until neither
    // changes. The front only advances an index, which avoids shifting the array each time.
    while (changed && kept.size() - first >= 3) {
        changed = false;
        if (collinear(kept[kept.size() - 2], kept.back(), kept[first])) {
            kept.pop_back();
            changed = true;
        } else if (collinear(kept.back(), kept[first], kept[first + 1])) {
            ++first;
            changed = true;
        }
    }
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
    if (kept.size() < 3) kept.clear();
    return kept;
}

void AddConvex(const std::vector<Vector2>& ccw, std::vector<ShapePiece2D>& out) {
    // Fan split of a convex ring into pieces of at most 8 points.
    if (static_cast<int>(ccw.size()) <= kMaxPolygonVertices) {
        ShapePiece2D piece;
        if (MakeConvex(ccw, piece)) out.push_back(std::move(piece));
        return;
    }
    // Every fan starts at point 0 and shares its last point with the next fan, so no gap is left.
    // With 12 points the first takes 0 and 1 to 7, the second 0 and 7 to 11.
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

// Ear clipping over a linked ring (counter-clockwise); every ear becomes a triangle. Only reflex
// corners can lie inside an ear, so each test looks at those alone. Self-intersecting input
// keeps what was clipped before no ear was left.
void ClipEars(const std::vector<Vector2>& ring, std::vector<ShapePiece2D>& out) {
    const std::size_t n = ring.size();
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto corner = [&](std::size_t i) { return Cross(ring[prev[i]], ring[i], ring[next[i]]); };
    std::vector<char> reflex(n, 0), removed(n, 0);
    std::vector<std::size_t> reflexList;
    for (std::size_t i = 0; i < n; ++i) {
        // Straight corners count as reflex too: they would make an ear without area.
        if (corner(i) <= 0) {
            reflex[i] = 1;
            reflexList.push_back(i);
        }
    }
    auto isEar = [&](std::size_t i) {
        if (reflex[i]) return false;
        Vector2 a = ring[prev[i]], b = ring[i], c = ring[next[i]];
        for (std::size_t r : reflexList) {
            if (removed[r] || !reflex[r] || r == prev[i] || r == next[i]) continue;
            Vector2 p = ring[r];
            // A corner at the same place as one of the ear's own does not block it, so outlines
            // that touch themselves at a point can still be clipped.
            if (p == a || p == b || p == c) continue;
            if (PointInTriangle(p, a, b, c)) return false;
        }
        return true;
    };
    std::size_t remaining = n, i = 0, misses = 0;
    while (remaining > 3) {
        if (!isEar(i)) {
            i = next[i];
            // A full round without an ear means that none is left; stopping here keeps the loop
            // finite.
            if (++misses > remaining) return;
            continue;
        }
        AddConvex({ring[prev[i]], ring[i], ring[next[i]]}, out);
        removed[i] = 1;
        std::size_t p = prev[i], q = next[i];
        next[p] = q;
        prev[q] = p;
        --remaining;
        misses = 0;
        bool changed = false;
        // Only the two neighbours of the clipped corner have a new angle, so only they can stop
        // being reflex. Taking them off the list makes later ear tests shorter.
        for (std::size_t j : {p, q}) {
            if (reflex[j] && corner(j) > 0) {
                reflex[j] = 0;
                changed = true;
            }
        }
        if (changed) std::erase_if(reflexList, [&](std::size_t r) { return !reflex[r]; });
        i = p;
    }
    AddConvex({ring[prev[i]], ring[i], ring[next[i]]}, out);
}

}  // namespace

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float SignedArea(const std::vector<Vector2>& ring) {
    // Summed in double because the products can be large and nearly cancel. Counter-clockwise
    // rings come out positive: the unit square from (0, 0) sums to 2 and gives 1.
    double a = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Vector2 p = ring[i], q = ring[(i + 1) % ring.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    // Must come before the sort: a NaN would break the ordering that std::sort relies on.
    std::erase_if(pts, [](Vector2 p) { return !IsFinite(p); });
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return {};
    std::vector<Vector2> hull(2 * pts.size());
    std::size_t k = 0;
    // The lower chain, left to right. A point that makes no left turn is popped, which also
    // removes duplicates and collinear points.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain runs back from right to left; t keeps it from popping into the finished
    // lower chain.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The upper chain ends on the starting point again, so the last entry is dropped.
    hull.resize(k > 0 ? k - 1 : 0);
    return CleanRing(hull);
}

// The order of the points does not matter, as the hull sets it. On failure the output piece is
// left as it was.
bool MakeConvex(const std::vector<Vector2>& points, ShapePiece2D& out) {
    std::vector<Vector2> hull = ConvexHull(points);
    if (hull.size() < 3 || static_cast<int>(hull.size()) > kMaxPolygonVertices) return false;
    if (SignedArea(hull) < kWeldDistance * kWeldDistance) return false;
    out.kind = ShapePiece2D::Kind::Polygon;
    out.points = std::move(hull);
    return true;
}

bool Decompose(const std::vector<Vector2>& input, std::vector<ShapePiece2D>& out) {
    std::vector<Vector2> ring = CleanRing(input);
    // An outline that cleans away to nothing is a success without pieces; false is kept for the
    // size refusal below.
    if (ring.size() < 3) return true;
    if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    if (IsConvexCcw(ring)) {
        AddConvex(ring, out);
        return true;
    }
    if (ring.size() > kMaxConcavePoints) return false;
    ClipEars(ring, out);
    return true;
}

}  // namespace geometry2d
}  // namespace engine
