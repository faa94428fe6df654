/*
 * Supplies what drawn UI elements share: their rectangle, canvas, material and tint, and a hit
 * test in the element's own plane. A subclass's Populate picks the material with DrawMaterial,
 * passes it to ResolveStyle and hands the resulting tint to AddQuad, which appends to the
 * context's draw list.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_math.hpp"

namespace engine {

ENGINE_REGISTER(Graphic, "Engine.Graphic", kComponentClassName);

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
    c.Field("color", &Graphic::color_);
    c.Field("raycastTarget", &Graphic::raycastTarget_);
    c.Field("material", &Graphic::material_);
}

void Graphic::Awake() {
    if (GetRectTransform() == nullptr) GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject()->GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screen, const Matrix3x4& toPixels, const Rect& rect) const {
    Vector2 local;
    // Screen points that cannot be mapped onto the graphic's plane miss. The bounds below include
    // all four edges.
    if (!ui_math::ScreenToPlane(toPixels, screen, local)) return false;
    return local.x >= rect.x && local.x <= rect.x + rect.width && local.y >= rect.y &&
           local.y <= rect.y + rect.height;
}

const Material* Graphic::DrawMaterial(const UiDrawContext& ctx) const {
    if (material_) return material_.get();
    if (ctx.draw->defaultMaterial != nullptr) return ctx.draw->defaultMaterial;
    return RenderModule::Get().DefaultMaterial();
}

Renderer::Style Graphic::ResolveStyle(const UiDrawContext& ctx, const Material* m) const {
    // The state tint is multiplied in here and not stored in color_, so GetColor keeps returning
    // the colour as set.
    return Renderer::ResolveStyle(m, color_ * stateTint_, *ctx.draw);
}

void Graphic::AddQuad(UiDrawContext& ctx, const Matrix3x4& M, const Rect& r, const Rect& uv,
                      Color color) {
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    // The width and height of `uv` hold the far edges u1 and vBottom, not sizes.
    const float u0 = uv.x, u1 = uv.width, vTop = uv.y, vBottom = uv.height;
    const Vector3 corners[4] = {M.MultiplyPoint({x0, y0, 0}), M.MultiplyPoint({x1, y0, 0}),
                                M.MultiplyPoint({x1, y1, 0}), M.MultiplyPoint({x0, y1, 0})};
    // v runs from the texture's top, so the corners at y0 take vBottom and those at y1 take vTop.
    const Vector2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    ctx.draw->list->AddQuad(corners, uvs, color);
}

}  // namespace engine
