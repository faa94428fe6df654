/*
 * Turns the posed geometry of the SkeletonAnimation on the same object into draw items. Collect
 * takes the parts in order, picks an image or a plain coloured shape for each, resolves the
 * material style, then copies vertices and triangles into the draw list. Vertices arrive in world
 * space, so the object's matrix is not applied to them again. The animation lookup and the loaded
 * images are cached between frames.
 */
#include "engine/skeleton/skeleton_renderer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace engine {

ENGINE_REGISTER(SkeletonRenderer, "Engine.SkeletonRenderer", "Engine.MeshRenderer");

void SkeletonRenderer::Reflect(ClassBuilder<SkeletonRenderer>& c) {
    c.AfterRead(&SkeletonRenderer::MergeMaterialField);
}

SkeletonAnimation* SkeletonRenderer::Animation() const {
    const GameObject* go = GetGameObject();
    if (go == nullptr) return nullptr;
    // Looked up again only when the object's components changed or the one found has died:
    // until then it is still the first live one.
    if (animationStamp_ != go->ComponentsStamp() ||
        (animation_ != nullptr && !animation_->IsAlive())) {
        // A null result is remembered as well, so an object without the component is not searched
        // again until its components change.
        animation_ = go->GetComponent<SkeletonAnimation>();
        animationStamp_ = go->ComponentsStamp();
    }
    return animation_;
}

Bounds SkeletonRenderer::WorldBounds(const Matrix3x4& localToWorld) const {
    SkeletonAnimation* a = Animation();
    const Vector3 origin = localToWorld.MultiplyPoint(Vector3::Zero());
    // Without an animation the bounds shrink to a point at the object's origin.
    if (a == nullptr) return Bounds(origin, Vector3::Zero());
    // The geometry is already in world space.
    return a->GeometryBounds(origin);
}

Bounds SkeletonRenderer::LocalBounds() const {
    Transform* t = GetTransform();
    Bounds world = WorldBounds(Matrix3x4::LocalToWorld(t));
    Bounds local(t->InverseTransformPoint(world.Min()), Vector3::Zero());
    local.Encapsulate(t->InverseTransformPoint(world.Max()));
    return local;
}

const Texture* SkeletonRenderer::ImageFor(const std::string& path) {
    auto it = images_.find(path);
    // A failed load is stored as null, so a missing image is not requested again every frame.
    if (it == images_.end())
        it = images_.emplace(path, RenderModule::Get().Textures().Load(path).texture).first;
    return it->second.get();
}

void SkeletonRenderer::Collect(DrawContext& ctx, const Matrix3x4&) {
    SkeletonAnimation* a = Animation();
    if (a == nullptr || !a->IsActiveAndEnabled()) return;
    const SkeletonGeometry& g = a->Geometry();
    if (g.parts.empty()) return;
    const Material* m = MaterialAt(0, ctx);
    const Texture* white = RenderModule::Get().Textures().White().get();

    for (const SkeletonDrawPart& part : g.parts) {
        const Texture* tex = nullptr;
        Color shape = part.color;
        if (part.image != nullptr && !part.image->empty()) {
            tex = ImageFor(*part.image);
            if (tex == nullptr) {
                // The placeholder hue is multiplied by the slot colour: hue red 0.8 with part red
                // 0.5 gives 0.4.
                Color hue = TextureLibrary::PlaceholderColorFor(*part.image);
                shape = {hue.r * part.color.r, hue.g * part.color.g, hue.b * part.color.b,
                         part.color.a};
            }
        }
        // A shape passes white with only its alpha, because its RGB is mixed in by hand further
        // down and would otherwise be multiplied in twice.
        Style s = ResolveStyle(m, tex != nullptr ? part.color : Color(1, 1, 1, shape.a), ctx);
        if (s.tint.a <= 0 && !s.additive) continue;
        // The material's dark colour (a flash) wins over the slot's.
        if (!s.hasDark && (part.dark.r > 0 || part.dark.g > 0 || part.dark.b > 0)) {
            // The slot's dark tint is scaled by the scene light for lit materials in the world
            // pass, so it dims with its surroundings.
            const Color light = ctx.worldPass && s.effects->lit ? ctx.light : Color::White();
            s.hasDark = true;
            s.dark = {part.dark.r * light.r, part.dark.g * light.g, part.dark.b * light.b, 1};
        }
        Color vertexColor = s.tint;
        if (tex == nullptr) {
            // A shape of one colour: the two-colour tint worked out here, as a placeholder image
            // of that colour would get it (dark added where the shape is dark).
            tex = white;
            // With shape red 0.25, tint red 0.8 and dark red 0.4 the result is 0.25 * 0.8 + 0.4 *
            // 0.75 = 0.5.
            const Color d = s.hasDark ? s.dark : Color::Black();
            vertexColor = {shape.r * s.tint.r + d.r * (1 - shape.r),
                           shape.g * s.tint.g + d.g * (1 - shape.g),
                           shape.b * s.tint.b + d.b * (1 - shape.b), s.tint.a};
            // The dark part is already in the vertex colour, so the item is drawn without a dark
            // tint.
            s.hasDark = false;
        }
        // The style has to be complete before BeginItem receives it.
        if (part.blend == SlotBlendMode::Additive) s.additive = true;

        BeginItem(ctx, m, tex, s);
        for (int i = 0; i < part.vertexCount; ++i) {
            const SkeletonVertex& sv = g.vertices[static_cast<std::size_t>(part.firstVertex + i)];
            Vector3 p = ctx.space.MultiplyPoint({sv.position.x, sv.position.y, g.z});
            Color c = vertexColor;
            // Spot light is worked out per vertex at its transformed position and leaves alpha
            // alone.
            if (s.lightSpot) {
                float l = LightAt(*s.effects, p);
                c = {c.r * l, c.g * l, c.b * l, c.a};
            }
            ctx.list->AddVertex({p, sv.uv, c});
        }
        // A trailing group of fewer than three indices is dropped.
        for (int i = 0; i + 2 < part.indexCount; i += 3) {
            auto at = [&](int k) {
                // Indices count through the shared vertex array, while each item counts from its
                // own first vertex: index 42 in a part starting at 40 becomes 2.
                return static_cast<std::uint32_t>(
                    g.indices[static_cast<std::size_t>(part.firstIndex + i + k)] -
                    part.firstVertex);
            };
            ctx.list->AddTriangle(at(0), at(1), at(2));
        }
        ctx.list->EndItem();
    }
}

}  // namespace engine
