/*
 * Turns a capsule's size and direction into collision pieces: one box plus two end circles, or a
 * single circle when there is no straight part. The setters store a value and call
 * GeometryChanged; BuildShapes then derives the pieces from the stored fields and the transform it
 * is given.
 */
#include "engine/physics/capsule_collider_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(CapsuleDirection2D, {CapsuleDirection2D::Vertical, "Vertical"},
                     {CapsuleDirection2D::Horizontal, "Horizontal"});
ENGINE_REGISTER(CapsuleCollider2D, "Engine.CapsuleCollider2D", "Engine.Collider2D");

void CapsuleCollider2D::Reflect(ClassBuilder<CapsuleCollider2D>& c) {
    c.Field("size", &CapsuleCollider2D::size_);
    c.Field("direction", &CapsuleCollider2D::direction_);
}

void CapsuleCollider2D::SetSize(Vector2 size) {
    if (!geometry2d::IsFinite(size)) {
        Log::Error("CapsuleCollider2D on " + Name() + ": the size is not finite; kept");
        return;
    }
    size_ = size;
    GeometryChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    GeometryChanged();
}

void CapsuleCollider2D::BuildShapes(const Affine2D& toTarget,
                                    std::vector<ShapePiece2D>& out) const {
    // Written as a negated test so that NaN sizes, which fail every comparison, are turned away
    // too.
    if (!(size_.x > 0 && size_.y > 0) || !geometry2d::IsFinite(size_)) return;
    // Work in the scaled frame of the object: unit axes and the scaled sizes along them.
    float sx = toTarget.ex.Magnitude(), sy = toTarget.ey.Magnitude();
    // A zero scale on either axis would make the divisions below divide by zero, so the capsule
    // then has no shape.
    if (!(sx > 0 && sy > 0)) return;
    Vector2 ux = toTarget.ex / sx, uy = toTarget.ey / sy;
    Vector2 center = toTarget.Apply(Offset());
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float along = vertical ? size_.y * sy : size_.x * sx;
    float across = vertical ? size_.x * sx : size_.y * sy;
    Vector2 axis = vertical ? uy : ux;
    Vector2 side = vertical ? ux : uy;
    float r = across * 0.5f;
    // Half the length of the straight part. The default 0.5 by 1 capsule at scale 1 has r = 0.25
    // and half = 0.25, so the end circles reach 0.5 from the center, the full height.
    float half = (along - across) * 0.5f;
    // Also taken when half is negative: a vertical capsule 1 wide and 0.5 high gives half = -0.25
    // and becomes a circle of radius 0.5.
    if (half <= geometry2d::kWeldDistance) {
        ShapePiece2D circle;
        circle.kind = ShapePiece2D::Kind::Circle;
        circle.center = center;
        circle.radius = std::max(along, across) * 0.5f;
        out.push_back(std::move(circle));
        return;
    }
    ShapePiece2D box;
    if (geometry2d::MakeConvex({center - axis * half - side * r, center - axis * half + side * r,
                                center + axis * half + side * r, center + axis * half - side * r},
                               box))
        out.push_back(std::move(box));
    for (float s : {-1.0f, 1.0f}) {
        ShapePiece2D end;
        end.kind = ShapePiece2D::Kind::Circle;
        end.center = center + axis * (half * s);
        end.radius = r;
        out.push_back(std::move(end));
    }
}

}  // namespace engine
