#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/matrix3x4.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Canvas;
class RectTransform;
class Texture;
class UiModule;

// What a graphic needs while it adds its triangles.
struct UiDrawContext {
    DrawContext* draw = nullptr;
    UiModule* module = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas being drawn
    float scaleFactor = 1;           // pixels per canvas unit
    int targetWidth = 0, targetHeight = 0;
};

// Base of what the UI draws in a rect transform's rectangle: images, raw images and texts.
// One per object (it adds a RectTransform to its object when there is none).
//
// The colour multiplies what is drawn (its alpha fades); a selectable on the object tints it
// further (pressed, disabled). The material's effects apply as for sprites ("_Color",
// "_Brightness" above 1 brightens), unlit; without one the renderer's default material is used.
// Raycast targets take pointer events over their rectangle, whatever their colour.
//
// Scene fields: "color", "raycastTarget", "material".
class Graphic : public Component {
    ENGINE_CLASS(Graphic)
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // The graphic's own material as set (shared with whoever else holds it), or null.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    RectTransform* GetRectTransform() const;
    // The nearest canvas on this object or above it.
    Canvas* GetCanvas() const;

    // Multiplies the colour; selectables set it for their states.
    Color StateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    // Adds the triangles of `rect` (own space) mapped to pixels by `toPixels`.
    virtual void Populate(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& rect) = 0;
    // Is a screen point over it?
    virtual bool Raycast(Vector2 screen, const Matrix3x4& toPixels, const Rect& rect) const;

    void Awake() override;

  protected:
    Graphic() = default;
    // The material to draw with and the colour effects it gives the graphic's colour.
    const Material* DrawMaterial(const UiDrawContext& ctx) const;
    Renderer::Style ResolveStyle(const UiDrawContext& ctx, const Material* m) const;
    // A quad over `r` (own space) with texture coordinates (u0, vTop, u1, vBottom) as sprites
    // give them (v from the texture's top).
    static void AddQuad(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& r,
                        const Rect& uv, Color color);

    Color color_ = Color::White();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;
    Color stateTint_ = Color::White();
};

}  // namespace engine
