/*
 * Draws a sprite, or plain white without one, over a rectangle as a full quad, a cropped strip or
 * a radial fan. Populate settles material, style and texture first, then adds the geometry between
 * BeginItem and EndItem. The tutorial mask shader takes another path: PopulateMask paints a
 * darkening texture with up to two round openings and keeps it until the rectangle or an opening
 * changes.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/render_module.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_effects.hpp"
#include "engine/ui/ui_module.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(ImageType, {ImageType::Simple, "Simple"}, {ImageType::Filled, "Filled"});
ENGINE_REGISTER_ENUM(FillMethod, {FillMethod::Horizontal, "Horizontal"},
                     {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"});
ENGINE_REGISTER(Image, "Engine.Image", "Engine.Graphic");

void Image::Reflect(ClassBuilder<Image>& c) {
    c.Field("sprite", &Image::sprite_);
    c.Field("type", &Image::type_);
    c.Field("fillMethod", &Image::fillMethod_);
    c.Field("fillAmount", &Image::fillAmount_);
    c.Field("fillOrigin", &Image::fillOrigin_);
    c.Field("fillClockwise", &Image::fillClockwise_);
    // The field above binds to fillAmount_ itself and bypasses SetFillAmount, so the clamp is
    // applied after reading.
    c.AfterRead(&Image::ClampFill);
}

namespace {

constexpr float kReferencePixelsPerUnit = 100;
constexpr int kMaskDownscale = 2;  // mask texels per target pixel, each way
constexpr int kMaskMaxSide = 1024;

// A point of the rectangle by normalised coordinates (0..1 each way) and its texture
// coordinates.
DrawVertex At(const Matrix3x4& M, const Rect& r, const Rect& uv, float fx, float fy, Color c) {
    const float u = uv.x + (uv.width - uv.x) * fx;
    // fy 0 takes uv.height, the texture's bottom edge, and fy 1 takes uv.y, its top. At fy 0.25
    // with edges 0 and 1, v is 0.75.
    const float v = uv.height + (uv.y - uv.height) * fy;
    return {M.MultiplyPoint({r.x + r.width * fx, r.y + r.height * fy, 0}), {u, v}, c};
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

float Image::FillAmount() const {
    // std::clamp would let a NaN through, so non-finite amounts become 0 first.
    return std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.0f, 1.0f) : 0.0f;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::ClampFill() {
    SetFillAmount(fillAmount_);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!sprite_ || rt == nullptr) return;
    const Vector2 size = sprite_->Size() * kReferencePixelsPerUnit;
    // A sprite Size() of 0.64 by 0.32 gives a size delta of 64 by 32. The anchors are joined first
    // so that they span no distance of their own.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(size);
}

void Image::Populate(UiDrawContext& ctx, const Matrix3x4& M, const Rect& rect) {
    const Material* m = DrawMaterial(ctx);
    Renderer::Style s = ResolveStyle(ctx, m);
    // Nothing is drawn at zero alpha, except with an additive style.
    if (s.tint.a <= 0 && !s.additive) return;
    // This path ignores the sprite, the image type and the fill settings.
    if (m->Shader() == kTutorialMaskShader) {
        PopulateMask(ctx, M, rect, m, s);
        return;
    }
    const bool textured = sprite_ && sprite_->GetTexture();
    // Holds a reference to the texture while the raw pointer `tex` is in use.
    std::shared_ptr<Texture> source =
        textured ? sprite_->GetTexture() : RenderModule::Get().Textures().White();
    const Rect uv = textured ? sprite_->Uv() : Rect(0, 0, 1, 1);
    const Texture* tex = source.get();
    if (m->Shader() == kUiSaturatedShader && m->HasProperty("_Saturation")) {
        const float sat = m->GetFloat("_Saturation");
        tex = ctx.module->Effects().Saturated(source, sat);
        // The tint multiplies the texels, so it gets the same saturation; otherwise its own colour
        // would remain.
        s.tint = UiEffects::Saturate(s.tint, sat);
    }

    const float fill = FillAmount();
    // Has to come before BeginItem, since returning later would leave the item without its
    // EndItem.
    if (type_ == ImageType::Filled && fill <= 0) return;
    Renderer::BeginItem(*ctx.draw, m, tex, s);
    DrawList& list = *ctx.draw->list;
    if (type_ == ImageType::Simple || fill >= 1) {
        AddQuad(ctx, M, rect, uv, s.tint);
    } else if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        // Any origin but 1 counts as 0. With a fill of 0.25 from the end, x runs from 0.75 to 1,
        // and At crops the texture to match instead of squeezing it.
        const bool fromEnd = fillOrigin_ == 1;
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        if (fillMethod_ == FillMethod::Horizontal) {
            x0 = fromEnd ? 1 - fill : 0;
            x1 = fromEnd ? 1 : fill;
        } else {
            y0 = fromEnd ? 1 - fill : 0;
            y1 = fromEnd ? 1 : fill;
        }
        list.AddQuad(At(M, rect, uv, x0, y0, s.tint), At(M, rect, uv, x1, y0, s.tint),
                     At(M, rect, uv, x1, y1, s.tint), At(M, rect, uv, x0, y1, s.tint));
    } else {
        // A fan around the centre through the square's corners that the sector passes.
        static constexpr float kStart[4] = {-90, 0, 90, 180};
        const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
        const float dir = fillClockwise_ ? -1.0f : 1.0f;
        // Angles grow anticlockwise with 0 at the right. From the bottom (-90), a clockwise fill
        // of 0.25 ends at -180, the left.
        const float end = start + dir * 360.0f * fill;
        std::vector<float> angles{start};
        if (dir > 0) {
            for (float c = 45 + 90 * (std::floor((start - 45) / 90) + 1); c < end; c += 90)
                angles.push_back(c);
        } else {
            // Starts at the first corner strictly past `start`; the corners lie at 45 + 90k. From
            // -90 to -180 only -135 is added, giving two triangles. Without that corner a single
            // triangle would cut across it.
            for (float c = 45 + 90 * (std::ceil((start - 45) / 90) - 1); c > end; c -= 90)
                angles.push_back(c);
        }
        angles.push_back(end);
        auto onSquare = [](float deg, float& fx, float& fy) {
            const float r = deg * std::numbers::pi_v<float> / 180.0f;
            const float c = std::cos(r), sn = std::sin(r);
            // Dividing by the larger component pushes the point from the circle out to the
            // square's edge: -135 degrees lands on (0, 0), the lower left corner. The larger one
            // is at least about 0.7, so it is never zero.
            const float k = std::max(std::fabs(c), std::fabs(sn));
            fx = (c / k + 1) * 0.5f;
            fy = (sn / k + 1) * 0.5f;
        };
        const std::uint32_t centre = list.AddVertex(At(M, rect, uv, 0.5f, 0.5f, s.tint));
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < angles.size(); ++i) {
            float fx, fy;
            onSquare(angles[i], fx, fy);
            const std::uint32_t v = list.AddVertex(At(M, rect, uv, fx, fy, s.tint));
            // The first angle only sets `prev`; each later one closes a triangle with the shared
            // centre.
            if (i > 0) list.AddTriangle(centre, prev, v);
            prev = v;
        }
    }
    list.EndItem();
}

void Image::PopulateMask(UiDrawContext& ctx, const Matrix3x4& M, const Rect& rect,
                         const Material* m, const Renderer::Style& style) {
    // The darkening lies flat on the screen: its rectangle in pixels.
    const Vector3 a = M.MultiplyPoint({rect.x, rect.y, 0});
    const Vector3 b = M.MultiplyPoint({rect.x + rect.width, rect.y + rect.height, 0});
    const Vector2 origin{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vector2 size{std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    // Written as a negated test so that NaN sizes are turned away along with those under one
    // pixel.
    if (!(size.x >= 1) || !(size.y >= 1)) return;

    MaskKey key;
    // Half the pixel size within the limits: 1920 pixels give 960 texels, 3000 give 1024.
    key.width = std::clamp(static_cast<int>(size.x) / kMaskDownscale, 1, kMaskMaxSide);
    key.height = std::clamp(static_cast<int>(size.y) / kMaskDownscale, 1, kMaskMaxSide);
    key.values[0] = origin.x, key.values[1] = origin.y, key.values[2] = size.x,
    key.values[3] = size.y;
    std::vector<UiEffects::Spot> spots;
    static constexpr const char* kOpen[2] = {"_ChangePoint1", "_ChangePoint2"};
    static constexpr const char* kAt[2] = {"_FirstPosition", "_SecondPosition"};
    for (int i = 0; i < 2; ++i) {
        const float open = m->GetFloat(kOpen[i]);
        // An opening that is zero, negative or not finite adds no spot, and its key values stay 0.
        if (!std::isfinite(open) || open <= 0) continue;
        const Vector4 p = m->GetVector(kAt[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const Vector3 c = ctx.canvas->WorldToScreenPoint({p.x, p.y, 0});
        // The radius is given in world units, so a second point that far along x is projected too.
        // If one unit covers 50 pixels, an `open` of 2 gives a radius of 100.
        const Vector3 e = ctx.canvas->WorldToScreenPoint({p.x + open, p.y, 0});
        UiEffects::Spot spot{{c.x, c.y}, Vector2::Distance({c.x, c.y}, {e.x, e.y})};
        spots.push_back(spot);
        // Values 0 to 3 hold the rectangle, 4 to 6 the first spot and 7 to 9 the second. Whatever
        // PaintMask is given must be part of the key, or a change to it would not repaint the
        // mask.
        key.values[4 + i * 3] = spot.center.x;
        key.values[5 + i * 3] = spot.center.y;
        key.values[6 + i * 3] = spot.radius;
    }
    if (!mask_ || !(key == maskKey_)) {
        // A change of position or spots repaints the existing texture; only a new size needs
        // another one.
        if (!mask_ || mask_->Width() != key.width || mask_->Height() != key.height) {
            mask_ = Texture::Create(key.width, key.height);
        }
        UiEffects::PaintMask(*mask_, origin, size, spots);
        maskKey_ = key;
    }
    Renderer::BeginItem(*ctx.draw, m, mask_.get(), style);
    AddQuad(ctx, M, rect, Rect(0, 0, 1, 1), style.tint);
    ctx.draw->list->EndItem();
}

}  // namespace engine
