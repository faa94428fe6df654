/*
 * Describes a rectangle by its size and the collider's offset, giving its world bounds and its
 * convex piece for the physics shapes.
 */
#include "engine/physics/box_collider_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

ENGINE_REGISTER(BoxCollider2D, "Engine.BoxCollider2D", "Engine.Collider2D");

void BoxCollider2D::Reflect(ClassBuilder<BoxCollider2D>& c) {
    c.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (!geometry2d::IsFinite(size)) {
        Log::Error("BoxCollider2D on " + Name() + ": the size is not finite; kept");
        return;
    }
    // The same size again (a beam sets its length every step) leaves the geometry as it is.
    if (size.x == size_.x && size.y == size_.y) return;
    size_ = size;
    GeometryChanged();
}

Bounds BoxCollider2D::GetBounds() const {
    // The corners' box, without building a shape: character controllers ask on every move.
    const Transform* t = GetTransform();
    Affine2D a = Affine2D::Of(*t);
    // A negative size counts as zero, so the bounds shrink to the centre along that axis.
    Vector2 h = Vector2(std::max(size_.x, 0.0f), std::max(size_.y, 0.0f)) * 0.5f;
    Vector2 c = a.Apply(Offset());
    Vector2 ex = a.ApplyVector({h.x, 0}), ey = a.ApplyVector({0, h.y});
    // The absolute sums enclose the turned box: a 2x2 box at 45 degrees has half axes (0.71, 0.71)
    // and (-0.71, 0.71), giving extents of about 1.41.
    Vector2 half(std::fabs(ex.x) + std::fabs(ey.x), std::fabs(ex.y) + std::fabs(ey.y));
    Bounds b;
    b.center = {c.x, c.y, t->Position().z};
    b.extents = {half.x, half.y, 0};
    return b;
}

void BoxCollider2D::BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const {
    // The negated test also rejects NaN. Reflection can bind `size_` directly, so the checks in
    // SetSize are not relied on.
    if (!(size_.x > 0 && size_.y > 0) || !geometry2d::IsFinite(size_)) return;
    Vector2 h = size_ * 0.5f;
    Vector2 o = Offset();
    ShapePiece2D piece;
    // The corners go round the rectangle in order; if no convex piece results, nothing is added.
    if (geometry2d::MakeConvex(
            {toTarget.Apply(o + Vector2(-h.x, -h.y)), toTarget.Apply(o + Vector2(h.x, -h.y)),
             toTarget.Apply(o + Vector2(h.x, h.y)), toTarget.Apply(o + Vector2(-h.x, h.y))},
            piece))
        out.push_back(std::move(piece));
}

}  // namespace engine
