#pragma once

#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

namespace engine {

// Draws a sprite at its object's transform: colour multiplied, mirrored by the flip flags
// (about the pivot). Without a sprite it draws nothing.
//
// Scene fields: "sprite", "color", "flipX", "flipY" and the renderer's.
class SpriteRenderer : public Renderer {
    ENGINE_CLASS(SpriteRenderer)
  public:
    const SpriteRef& GetSprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    Bounds LocalBounds() const override;
    Bounds WorldBounds(const Matrix3x4& localToWorld) const override;
    void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) override;

  private:
    SpriteRef sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
