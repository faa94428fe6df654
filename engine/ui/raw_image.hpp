#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

// A texture stretched over the rectangle: a render texture a video draws into, or an image.
// `uvRect` picks the part shown, in normalised texture coordinates from the lower left
// (x, y, width, height). Without a texture it draws white.
//
// Scene fields: "texture" (a path under assets/sprites/, as for sprites), "uvRect" and the
// graphic's. A missing file logs once and shows the renderer's placeholder.
class RawImage : public Graphic {
    ENGINE_CLASS(RawImage)
  public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    Rect UvRect() const { return uvRect_; }
    void SetUvRect(Rect r) { uvRect_ = r; }

    void Populate(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& rect) override;

  private:
    void LoadTexturePath();

    std::shared_ptr<Texture> texture_;
    std::string texturePath_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
