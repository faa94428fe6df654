#pragma once

#include "engine/physics/collider_2d.hpp"

namespace engine {

// A circle of `radius` around `offset`; under a non-uniform scale the radius takes the larger one.
class CircleCollider2D final : public Collider2D {
    ENGINE_CLASS(CircleCollider2D)
  public:
    CircleCollider2D() = default;
    float Radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
