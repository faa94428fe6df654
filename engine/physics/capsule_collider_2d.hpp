#pragma once

#include "engine/physics/collider_2d.hpp"

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };

// A capsule of `size` around `offset`: a box with round ends along `direction`. When the size
// across is not smaller than the size along, it is a circle.
class CapsuleCollider2D final : public Collider2D {
    ENGINE_CLASS(CapsuleCollider2D)
  public:
    CapsuleCollider2D() = default;
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);
    CapsuleDirection2D Direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction);

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
