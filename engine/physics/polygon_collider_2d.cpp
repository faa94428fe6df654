#include "engine/physics/polygon_collider_2d.hpp"

namespace engine {

ENGINE_REGISTER(PolygonCollider2D, "Engine.PolygonCollider2D", "Engine.Collider2D");

void PolygonCollider2D::Reflect(ClassBuilder<PolygonCollider2D>& c) {
    c.Field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void PolygonCollider2D::BuildShapes(const Affine2D& toTarget,
                                    std::vector<ShapePiece2D>& out) const {
    std::vector<Vector2> ring;
    ring.reserve(points_.size());
    for (Vector2 p : points_) ring.push_back(toTarget.Apply(p + Offset()));
    geometry2d::Decompose(ring, out);
}

}  // namespace engine
