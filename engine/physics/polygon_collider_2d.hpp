#pragma once

#include <vector>

#include "engine/physics/collider_2d.hpp"

namespace engine {

// A simple polygon (object-local points, either winding, convex or not), moved by `offset`.
// Concave outlines are split into convex pieces; degenerate outlines have no geometry.
class PolygonCollider2D final : public Collider2D {
    ENGINE_CLASS(PolygonCollider2D)
  public:
    PolygonCollider2D() = default;
    const std::vector<Vector2>& Points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    mutable bool reportedTooLarge_ = false;
};

}  // namespace engine
