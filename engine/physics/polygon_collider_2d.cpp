/*
 * Turns a polygon's outline into convex pieces in the caller's frame: each point gets the offset
 * first and the transform second, so the offset turns and scales with the outline.
 */
#include "engine/physics/polygon_collider_2d.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace engine {

ENGINE_REGISTER(PolygonCollider2D, "Engine.PolygonCollider2D", "Engine.Collider2D");

void PolygonCollider2D::Reflect(ClassBuilder<PolygonCollider2D>& c) {
    c.Field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    // A new outline may be reported again if it too is refused.
    reportedTooLarge_ = false;
    GeometryChanged();
}

void PolygonCollider2D::BuildShapes(const Affine2D& toTarget,
                                    std::vector<ShapePiece2D>& out) const {
    std::vector<Vector2> ring;
    ring.reserve(points_.size());
    for (Vector2 p : points_) ring.push_back(toTarget.Apply(p + Offset()));
    // Decompose stays first in the condition: it must fill `out` on every call, while the flag
    // only silences repeated logs.
    if (!geometry2d::Decompose(ring, out) && !reportedTooLarge_) {
        reportedTooLarge_ = true;
        Log::Error("PolygonCollider2D on " + Name() + ": a concave outline of " +
                   std::to_string(points_.size()) + " points is more than the " +
                   std::to_string(geometry2d::kMaxConcavePoints) + " allowed; it has no shape");
    }
}

}  // namespace engine
