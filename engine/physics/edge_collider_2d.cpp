/*
 * Turns the object-local points into a chain of two-point edge pieces, one for each step long
 * enough to count. SetPoints stores the new list before it asks for the rebuild.
 */
#include "engine/physics/edge_collider_2d.hpp"

namespace engine {

ENGINE_REGISTER(EdgeCollider2D, "Engine.EdgeCollider2D", "Engine.Collider2D");

void EdgeCollider2D::Reflect(ClassBuilder<EdgeCollider2D>& c) {
    c.Field("points", &EdgeCollider2D::points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void EdgeCollider2D::BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const {
    bool havePrevious = false;
    Vector2 previous;
    for (Vector2 p : points_) {
        Vector2 w = toTarget.Apply(p + Offset());
        if (!geometry2d::IsFinite(w)) continue;
        if (havePrevious && Vector2::Distance(previous, w) >= geometry2d::kWeldDistance) {
            ShapePiece2D edge;
            edge.kind = ShapePiece2D::Kind::Edge;
            edge.points = {previous, w};
            out.push_back(std::move(edge));
        }
        // The start stays put while points are within the weld distance, so short steps add up: x
        // = 0, 0.003, 0.006 gives one edge from 0 to 0.006.
        if (!havePrevious || Vector2::Distance(previous, w) >= geometry2d::kWeldDistance)
            previous = w;
        havePrevious = true;
    }
}

}  // namespace engine
