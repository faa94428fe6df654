#pragma once

#include "engine/physics/collider_2d.hpp"

namespace engine {

// A rectangle of `size` around `offset` (object-local units). A zero or negative size has no
// geometry.
class BoxCollider2D final : public Collider2D {
    ENGINE_CLASS(BoxCollider2D)
  public:
    BoxCollider2D() = default;
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);
    Bounds GetBounds() const override;

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    Vector2 size_{1, 1};
};

}  // namespace engine
