#pragma once

#include <vector>

#include "engine/physics/collider_2d.hpp"

namespace engine {

// An open line through `points` (object-local), solid from both sides, without area: point
// tests never find it inside.
class EdgeCollider2D final : public Collider2D {
    ENGINE_CLASS(EdgeCollider2D)
  public:
    EdgeCollider2D() = default;
    const std::vector<Vector2>& Points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
