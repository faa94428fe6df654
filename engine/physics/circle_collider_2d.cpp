/*
 * Supplies a circle as collision geometry, built from the radius, the offset and the scale of the
 * transform that BuildShapes is given. Changing the radius triggers GeometryChanged.
 */
#include "engine/physics/circle_collider_2d.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

ENGINE_REGISTER(CircleCollider2D, "Engine.CircleCollider2D", "Engine.Collider2D");

void CircleCollider2D::Reflect(ClassBuilder<CircleCollider2D>& c) {
    c.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::Error("CircleCollider2D on " + Name() + ": the radius is not finite; kept");
        return;
    }
    radius_ = radius;
    GeometryChanged();
}

void CircleCollider2D::BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const {
    float r = radius_ * toTarget.MaxScale();
    // Zero and negative radii, a zero scale, NaN and an overflow to infinity all end here, leaving
    // the collider without a shape.
    if (!(r > 0) || !std::isfinite(r)) return;
    ShapePiece2D piece;
    piece.kind = ShapePiece2D::Kind::Circle;
    piece.center = toTarget.Apply(Offset());
    piece.radius = r;
    out.push_back(std::move(piece));
}

}  // namespace engine
