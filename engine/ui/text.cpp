/*
 * Draws a string as one texture on one quad, aligned in the rectangle. Populate gathers what the
 * raster depends on into a key and has the font library set the text again only when the key
 * differs from the last one. It then converts the raster's size to canvas units, aligns the quad
 * and shifts it onto whole pixels. Setters only store their fields; the next draw notices the
 * change.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/font_library.hpp"
#include "engine/ui/ui_module.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"},
                     {TextAnchor::UpperCenter, "UpperCenter"},
                     {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                     {TextAnchor::MiddleCenter, "MiddleCenter"},
                     {TextAnchor::MiddleRight, "MiddleRight"}, {TextAnchor::LowerLeft, "LowerLeft"},
                     {TextAnchor::LowerCenter, "LowerCenter"},
                     {TextAnchor::LowerRight, "LowerRight"});
ENGINE_REGISTER_ENUM(HorizontalWrapMode, {HorizontalWrapMode::Wrap, "Wrap"},
                     {HorizontalWrapMode::Overflow, "Overflow"});
ENGINE_REGISTER(Text, "Engine.Text", "Engine.Graphic");

void Text::Reflect(ClassBuilder<Text>& c) {
    c.Field("text", &Text::text_);
    c.Field("font", &Text::font_);
    c.Field("fontSize", &Text::fontSize_);
    c.Field("alignment", &Text::alignment_);
    c.Field("horizontalOverflow", &Text::overflow_);
    c.Field("lineSpacing", &Text::lineSpacing_);
}

Text::Text() = default;
Text::~Text() = default;

void Text::Populate(UiDrawContext& ctx, const Matrix3x4& M, const Rect& rect) {
    const float sf = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1.0f;
    // Relies on TextAnchor being declared row by row, three to a row: LowerCenter is 7, so column
    // 1, row 2. The row stays out of the key, as it only moves the quad.
    const int column = static_cast<int>(alignment_) % 3;
    const int row = static_cast<int>(alignment_) / 3;
    // Sizes are in drawn pixels: 14 units at scale 1.5 are set at 21. The 0.01 keeps a width of
    // 99.999 from dropping to 99. A wrap of 0 stands for overflow, so a wrapped width is at least
    // 1. A NaN spacing would never equal itself and would set the text again on every draw.
    Key key{text_,
            font_,
            std::clamp(static_cast<int>(std::lround(fontSize_ * sf)), 1, 1000),
            overflow_ == HorizontalWrapMode::Wrap
                ? std::max(1, static_cast<int>(std::floor(rect.width * sf + 0.01f)))
                : 0,
            column,
            std::isfinite(lineSpacing_) ? lineSpacing_ : 1.0f};
    // The initial key has pixel size 0, below the clamp's minimum, so the first draw always gets
    // past this test.
    if (!(key == key_)) {
        TextSettings s;
        s.font = key.font;
        s.pixelSize = key.pixelSize;
        s.wrapWidth = key.wrap;
        s.alignment = key.align;
        s.lineSpacing = key.spacing;
        raster_ = ctx.module->Fonts().Rasterize(key.text, s);
        // Kept even when the raster is null, so the same text isn't tried again on each draw.
        key_ = std::move(key);
    }
    if (!raster_) return;

    const Material* m = DrawMaterial(ctx);
    Renderer::Style st = ResolveStyle(ctx, m);
    if (st.tint.a <= 0 && !st.additive) return;
    const float w = static_cast<float>(raster_->Width()) / sf;
    const float h = static_cast<float>(raster_->Height()) / sf;
    const float x = column == 0   ? rect.x
                    : column == 1 ? rect.x + (rect.width - w) * 0.5f
                                  : rect.x + rect.width - w;
    const float y = row == 0   ? rect.y + rect.height - h
                    : row == 1 ? rect.y + (rect.height - h) * 0.5f
                               : rect.y;
    // On whole pixels, so the letters keep their shapes.
    const Vector3 corner = M.MultiplyPoint({x, y + h, 0});
    Matrix3x4 snapped = M;
    // Shifting the translation moves the whole quad without resizing it: a top left corner at x
    // 10.3 gets -0.3 and lands on 10.
    snapped.m[0][3] += std::round(corner.x) - corner.x;
    snapped.m[1][3] += std::round(corner.y) - corner.y;
    Renderer::BeginItem(*ctx.draw, m, raster_.get(), st);
    AddQuad(ctx, snapped, {x, y, w, h}, Rect(0, 0, 1, 1), st.tint);
    ctx.draw->list->EndItem();
}

}  // namespace engine
