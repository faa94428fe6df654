#pragma once

#include <memory>

#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite stretched over the rectangle (white without one), or a filled part of it.
//
// Filled images show the part `fillAmount` (0..1) of the rectangle: horizontal from the left
// (origin 0) or the right (1); vertical from the bottom (0) or the top (1); radial360 a sector
// around the centre starting at the bottom (0), right (1), top (2) or left (3), clockwise unless
// `fillClockwise` is off. Angles of the radial fill are taken in the rectangle's normalised
// square, so 0.25 always covers a quarter.
//
// A missing sprite draws the renderer's placeholder (and is logged once when loaded).
//
// Scene fields: "sprite", "type", "fillMethod", "fillAmount", "fillOrigin", "fillClockwise" and
// the graphic's.
class Image : public Graphic {
    ENGINE_CLASS(Image)
  public:
    Image();
    ~Image() override;

    const SpriteRef& GetSprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    ImageType Type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    // In [0, 1].
    float FillAmount() const;
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool cw) { fillClockwise_ = cw; }

    // Sizes the rect transform to the sprite's pixels (at 100 pixels per unit, one canvas unit
    // a pixel), with its anchors joined at the lower one.
    void SetNativeSize();

    void Populate(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& rect) override;

  private:
    void PopulateMask(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& rect,
                      const Material* m, const Renderer::Style& style);
    void ClampFill();

    SpriteRef sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;

    struct MaskKey {
        int width = 0, height = 0;
        float values[10] = {};
        bool operator==(const MaskKey&) const = default;
    };
    std::shared_ptr<Texture> mask_;
    MaskKey maskKey_;
};

}  // namespace engine
