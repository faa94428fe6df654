#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Transform;

// A 2D affine map (the xy part of a transform): p -> origin + ex * p.x + ey * p.y.
struct Affine2D {
    Vector2 origin;
    Vector2 ex{1, 0};
    Vector2 ey{0, 1};

    Vector2 Apply(Vector2 p) const { return origin + ex * p.x + ey * p.y; }
    Vector2 ApplyVector(Vector2 v) const { return ex * v.x + ey * v.y; }
    // The largest stretch of a unit length (for radii under non-uniform scale).
    float MaxScale() const;
    bool NearlyEquals(const Affine2D& o, float tolerance) const;

    // The world placement of a transform, projected onto the xy plane.
    static Affine2D Of(const Transform& t);
    // The map taking world points into a rigid frame (position, angle in radians).
    static Affine2D InverseOfRigid(Vector2 position, float angle);
    static Affine2D Compose(const Affine2D& outer, const Affine2D& inner);
    // The inverse map; a degenerate map (zero scale) gives the zero map.
    Affine2D Inverse() const;
};

// One piece of collision geometry: a convex polygon of 3 to 8 points (counter-clockwise), a
// circle, or a two-sided segment.
struct ShapePiece2D {
    enum class Kind { Polygon, Circle, Edge };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;
    Vector2 center;
    float radius = 0;
};

namespace geometry2d {

inline constexpr int kMaxPolygonVertices = 8;
// Points closer than this are one point (the simulation welds them too).
inline constexpr float kWeldDistance = 0.005f;

bool IsFinite(Vector2 v);
float SignedArea(const std::vector<Vector2>& ring);
// Convex hull, counter-clockwise, without collinear or welded points.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points);
// Concave outlines with more points than this are refused (splitting them grows with the
// square of the points); convex ones of any size are split in linear time.
inline constexpr std::size_t kMaxConcavePoints = 10000;
// Splits a simple polygon (either winding) into convex pieces of at most 8 points. Degenerate or
// self-intersecting input gives what ear clipping can take from it, possibly nothing. False,
// with nothing added, for a concave outline of more than kMaxConcavePoints points.
bool Decompose(const std::vector<Vector2>& ring, std::vector<ShapePiece2D>& out);
// A convex polygon piece if the points make one with area; false for degenerate input.
bool MakeConvex(const std::vector<Vector2>& points, ShapePiece2D& out);

}  // namespace geometry2d

}  // namespace engine
