/*
 * Draws one texture as a single quad over the graphic's rectangle. The texture comes either from
 * code or from a path among the scene fields, which a hook turns into a texture after reading.
 * Drawing looks only at the resulting pointer.
 */
#include "engine/ui/raw_image.hpp"

#include "engine/render/render_module.hpp"
#include "engine/render/texture_library.hpp"

namespace engine {

ENGINE_REGISTER(RawImage, "Engine.RawImage", "Engine.Graphic");

void RawImage::Reflect(ClassBuilder<RawImage>& c) {
    c.Field("texture", &RawImage::texturePath_);
    c.Field("uvRect", &RawImage::uvRect_);
    c.AfterRead(&RawImage::LoadTexturePath);
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // An empty path makes LoadTexturePath return early, so it can't replace a texture given by
    // code.
    texturePath_.clear();
}

void RawImage::LoadTexturePath() {
    if (texturePath_.empty()) return;
    TextureLibrary& lib = RenderModule::Get().Textures();
    TextureLibrary::Result r = lib.Load(texturePath_);
    texture_ =
        r.texture ? r.texture : lib.Placeholder(TextureLibrary::PlaceholderColorFor(texturePath_));
}

void RawImage::Populate(UiDrawContext& ctx, const Matrix3x4& M, const Rect& rect) {
    const Material* m = DrawMaterial(ctx);
    Renderer::Style s = ResolveStyle(ctx, m);
    if (s.tint.a <= 0 && !s.additive) return;
    const Texture* tex = texture_ ? texture_.get() : RenderModule::Get().Textures().White().get();
    // Our texture coordinates run from the top.
    const Rect uv{uvRect_.x, 1 - (uvRect_.y + uvRect_.height), uvRect_.x + uvRect_.width,
                  1 - uvRect_.y};
    Renderer::BeginItem(*ctx.draw, m, tex, s);
    // uv holds two corners, not a corner and a size: a uvRect of (0.5, 0.5, 0.5, 0.5) becomes
    // (0.5, 0, 1, 0.5).
    AddQuad(ctx, M, rect, uv, s.tint);
    ctx.draw->list->EndItem();
}

}  // namespace engine
