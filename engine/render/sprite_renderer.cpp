/*
 * Turns a sprite reference, a tint and two flip flags into one item of the frame's draw list.
 * Collect takes size, pivot and texture coordinates from the sprite and the style from the
 * material, then emits a single quad or, under a light, a grid of shaded vertices. The bounds
 * methods work out the same rectangle on their own, so a change to how pivot or flips move the
 * corners belongs in both places.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER(SpriteRenderer, "Engine.SpriteRenderer", "Engine.Renderer");

void SpriteRenderer::Reflect(ClassBuilder<SpriteRenderer>& c) {
    c.Field("sprite", &SpriteRenderer::sprite_);
    c.Field("color", &SpriteRenderer::color_);
    c.Field("flipX", &SpriteRenderer::flipX_);
    c.Field("flipY", &SpriteRenderer::flipY_);
    c.AfterRead(&SpriteRenderer::MergeMaterialField);
}

Bounds SpriteRenderer::LocalBounds() const {
    if (!sprite_) return Bounds();
    Bounds b = sprite_->GetBounds();
    // The pivot is the local origin, so mirroring only negates the centre. Width 2 with pivot.x
    // 0.25 spans -0.5 to 1.5 around 0.5; flipped it spans -1.5 to 0.5 around -0.5.
    if (flipX_) b.center.x = -b.center.x;
    if (flipY_) b.center.y = -b.center.y;
    return b;
}

// The frame asks every renderer: one call, not two virtual ones.
Bounds SpriteRenderer::WorldBounds(const Matrix3x4& localToWorld) const {
    // The qualified call skips dispatch, so a subclass that overrides LocalBounds must override
    // this too.
    return localToWorld.TransformBounds(SpriteRenderer::LocalBounds());
}

namespace {

// A lit sprite: a grid, so that the light falls off across it.
void AddLitGrid(DrawContext& ctx, const Matrix3x4& M, const Renderer::Style& s, float x0, float x1,
                float y0, float y1, float u0, float u1, float vTop, float vBottom) {
    constexpr int kCells = 8;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            float fx = static_cast<float>(i) / kCells, fy = static_cast<float>(j) / kCells;
            Vector3 p = M.MultiplyPoint({x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy, 0});
            float l = Renderer::LightAt(*s.effects, p);
            Color c{s.tint.r * l, s.tint.g * l, s.tint.b * l, s.tint.a};
            // y grows upwards while texture rows run from the top, hence v goes from vBottom to
            // vTop.
            ctx.list->AddVertex({p, {u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy}, c});
        }
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            // A vertex row is 9 wide: cell i = 2, j = 1 has a = 11, b = 12, c = 20, d = 21.
            std::uint32_t a = static_cast<std::uint32_t>(j * (kCells + 1) + i);
            std::uint32_t b = a + 1, c = a + kCells + 1, d = c + 1;
            ctx.list->AddTriangle(a, b, d);
            ctx.list->AddTriangle(a, d, c);
        }
    }
}

}  // namespace

void SpriteRenderer::Collect(DrawContext& ctx, const Matrix3x4& localToWorld) {
    const Sprite* sprite = sprite_.get();
    if (sprite == nullptr || !sprite->GetTexture()) return;
    const Material* m = MaterialAt(0, ctx);
    const Style s = ResolveStyle(m, color_, ctx);
    if (s.tint.a <= 0 && !s.additive) return;
    const Texture* tex = sprite->GetTexture().get();
    Matrix3x4 composed;
    const Matrix3x4& M =
        ctx.space.IsIdentity() ? localToWorld : (composed = ctx.space * localToWorld);

    const Vector2 size = sprite->Size();
    const Vector2 pivot = sprite->Pivot();
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    // Swapping the edges' signs but not the texture coordinates is what reverses the image.
    if (flipX_) x0 = -x0, x1 = -x1;
    if (flipY_) y0 = -y0, y1 = -y1;
    const Rect uvRect = sprite->Uv();  // (u0, v0, u1, v1)
    const float u0 = uvRect.x, u1 = uvRect.width, vTop = uvRect.y, vBottom = uvRect.height;

    BeginItem(ctx, m, tex, s);
    if (!s.lightSpot) {
        // The quad lies in the object's x-y plane.
        const Vector2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        ctx.list->AddRect(M, x0, x1, y0, y1, uv, s.tint);
    } else {
        AddLitGrid(ctx, M, s, x0, x1, y0, y1, u0, u1, vTop, vBottom);
    }
    ctx.list->EndItem();
}

}  // namespace engine
