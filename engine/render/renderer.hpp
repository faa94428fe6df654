#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/matrix3x4.hpp"

namespace engine {

class Texture;

// Base of everything drawn in the world: sprites, meshes, particles, and the renderers of other
// modules (tile maps, skeletons). A subclass gives its bounds in its own space and adds its
// triangles in Collect().
//
// Draw order: sorting layer, then order in layer, then the material's render queue, then
// distance from the camera (farther first), then the order in which renderers woke.
//
// Visibility: every frame at render time (also headless) a renderer is visible when it is
// enabled, its object active, and its world bounds overlap the main camera's view; a change
// calls OnBecameVisible / OnBecameInvisible on the active scripts of its object. The first
// frame in view counts as becoming visible.
//
// Scene fields: "materials" (list of materials), "material" (sets the first one),
// "sortingLayerName", "sortingOrder".
class Renderer : public Component {
    ENGINE_CLASS(Renderer)
  public:
    Renderer();
    ~Renderer() override;

    // The first material as this renderer's own copy, made on first access; changing it changes
    // only this renderer.
    std::shared_ptr<Material> GetMaterial();
    // Own copies of all materials (made on first access).
    std::vector<std::shared_ptr<Material>> GetMaterials();
    // Uses `m` as this renderer's own material (not copied).
    void SetMaterial(std::shared_ptr<Material> m);
    // The first material as assigned (the shared asset unless an own copy was made).
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    const std::string& SortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // World-space box around what it draws.
    Bounds GetBounds() const;
    // Against the main camera, as of the last rendered frame.
    bool IsVisible() const { return visible_; }

    // Drawn by an overlay (a particle system under a UI canvas) instead of the world pass.
    bool DrawnByOverlay() const { return drawnByOverlay_; }
    void SetDrawnByOverlay(bool b) { drawnByOverlay_ = b; }

    // For subclasses and the render module.
    virtual Bounds LocalBounds() const = 0;
    // World bounds given the local → world matrix (particles in world space override).
    virtual Bounds WorldBounds(const Matrix3x4& localToWorld) const {
        return localToWorld.TransformBounds(LocalBounds());
    }
    // Adds this renderer's triangles; `localToWorld` is its transform's matrix.
    virtual void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) = 0;
    // What the renderer plays by itself over a frame of `dt` game seconds (particles); most
    // play nothing.
    virtual void Advance(float /*dt*/) {}
    // The sorting layer's position in the layer list.
    int SortingLayerOrder() const {
        if (cachedLayerName_ == sortingLayerName_ && !cachedLayerName_.empty())
            return cachedLayerOrder_;
        return LookUpSortingLayer();
    }

    // The effects of a material for this renderer's colour, in the given pass: the vertex
    // colour multiplier and the item's tint, additive flag and dark colour.
    struct Style {
        Color tint = Color::White();
        Color dark = Color::Black();
        bool hasDark = false;
        bool additive = false;
        const MaterialEffects* effects = nullptr;
        bool lightSpot = false;  // apply LightAt() per vertex
    };
    static Style ResolveStyle(const Material* m, Color color, const DrawContext& ctx) {
        Style s;
        const MaterialEffects& e = m->Effects();
        s.effects = &e;
        Color t = color * e.color;
        t.a *= e.alpha;
        float k = e.brightness;
        bool lit = ctx.worldPass && e.lit;
        Color light = lit ? ctx.light : Color::White();
        t = {t.r * k * light.r, t.g * k * light.g, t.b * k * light.b, t.a};
        s.tint = t;
        s.hasDark = e.hasDark;
        s.dark = {e.dark.r * light.r, e.dark.g * light.g, e.dark.b * light.b, 1};
        s.additive = e.additive;
        s.lightSpot = ctx.worldPass && e.lightSpot;
        return s;
    }
    // Starts an item for a material and texture at the renderer's sort position.
    static DrawItem& BeginItem(DrawContext& ctx, const Material* m, const Texture* texture,
                               const Style& s) {
        DrawItem& it = ctx.list->BeginItem(texture);
        it.dark = s.dark;
        it.hasDark = s.hasDark;
        it.additive = s.additive;
        it.sortingLayer = ctx.sortingLayer;
        it.sortingOrder = ctx.sortingOrder;
        it.queue = m->RenderQueue();
        it.depth = ctx.depth;
        it.sequence = ctx.sequence;
        return it;
    }
    // Light factor of a light spot at a world position.
    static float LightAt(const MaterialEffects& e, Vector3 world);

    void Awake() override;
    void OnDestroy() override;

  protected:
    // Material `index`, or the default one.
    const Material* MaterialAt(std::size_t index) const;
    const Material* MaterialAt(std::size_t index, const DrawContext& ctx) const {
        if (index < materials_.size() && materials_[index]) return materials_[index].get();
        return ctx.defaultMaterial != nullptr ? ctx.defaultMaterial : MaterialAt(index);
    }

    // Applies the "material" scene field; subclasses list it as an after-read hook.
    void MergeMaterialField();

  private:
    friend class RenderModule;
    int LookUpSortingLayer() const;

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownsMaterial_;
    std::shared_ptr<Material> materialField_;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    mutable std::string cachedLayerName_;
    mutable int cachedLayerOrder_ = 0;
    bool visible_ = false;
    bool visibleMark_ = false;
    // The world matrix as of a transform change stamp (most things do not move every frame).
    Matrix3x4 world_;
    std::uint64_t worldStamp_ = 0;
    bool worldValid_ = false;
    bool drawnByOverlay_ = false;
    bool registered_ = false;
    int registryIndex_ = -1;
};

}  // namespace engine
