/*
 * Keeps a renderer's material slots, its registration with the render module and its cached
 * sorting layer position. A material set through the scene field waits in materialField_ until a
 * merge moves it to slot 0, so the methods that change slots merge or drop it first. ownsMaterial_
 * runs parallel to materials_ and decides whether a getter must copy a slot before handing it out.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER(Renderer, "Engine.Renderer", kComponentClassName);

void Renderer::Reflect(ClassBuilder<Renderer>& c) {
    c.Field("materials", &Renderer::materials_);
    c.Field("material", &Renderer::materialField_);
    c.Field("sortingLayerName", &Renderer::sortingLayerName_);
    c.Field("sortingOrder", &Renderer::sortingOrder_);
}

Renderer::Renderer() = default;

// Covers a renderer destroyed while still registered. It uses Find() because Get() would install a
// module during teardown.
Renderer::~Renderer() {
    if (registered_) {
        if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
    }
}

void Renderer::Awake() {
    MergeMaterialField();
    RenderModule::Get().Register(this);
    registered_ = true;
}

void Renderer::OnDestroy() {
    if (registered_) {
        if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
        // Keeps the destructor from unregistering a second time.
        registered_ = false;
    }
}

void Renderer::MergeMaterialField() {
    if (materialField_) {
        if (materials_.empty())
            materials_.push_back(materialField_);
        else
            materials_[0] = materialField_;
        materialField_.reset();
    }
    ownsMaterial_.resize(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    MergeMaterialField();
    if (materials_.empty()) {
        materials_.push_back(RenderModule::Get().Materials().Default());
        ownsMaterial_.assign(1, false);
    }
    if (!materials_[0]) materials_[0] = RenderModule::Get().Materials().Default();
    // The first call copies the shared material and marks the slot owned, so later calls return
    // that same copy and edits do not reach the shared asset.
    if (!ownsMaterial_[0]) {
        auto copy = Material::Copy(*materials_[0]);
        copy->isInstance_ = true;
        copy->SetName(materials_[0]->Name() + " (Instance)");
        materials_[0] = std::move(copy);
        ownsMaterial_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    MergeMaterialField();
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (!materials_[i]) materials_[i] = RenderModule::Get().Materials().Default();
        if (!ownsMaterial_[i]) {
            auto copy = Material::Copy(*materials_[i]);
            copy->isInstance_ = true;
            copy->SetName(materials_[i]->Name() + " (Instance)");
            materials_[i] = std::move(copy);
            ownsMaterial_[i] = true;
        }
    }
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    MergeMaterialField();
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        ownsMaterial_.assign(1, true);
    } else {
        materials_[0] = std::move(m);
        // Counts as owned, so GetMaterial() returns this very object instead of a copy.
        ownsMaterial_[0] = true;
    }
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    // A const method cannot merge, so the pending field is looked at first, as it would replace
    // slot 0.
    if (materialField_) return materialField_;
    if (!materials_.empty() && materials_[0]) return materials_[0];
    return RenderModule::Get().Materials().Default();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    MergeMaterialField();
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        ownsMaterial_.assign(1, false);
    } else {
        materials_[0] = std::move(m);
        // Makes the next GetMaterial() copy again, since this material may be in use elsewhere.
        ownsMaterial_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materialField_.reset();
    materials_ = std::move(materials);
    ownsMaterial_.assign(materials_.size(), false);
}

const Material* Renderer::MaterialAt(std::size_t index) const {
    if (index < materials_.size() && materials_[index]) return materials_[index].get();
    return RenderModule::Get().DefaultMaterial();
}

int Renderer::LookUpSortingLayer() const {
    // The cached name is compared with the current one, so renaming the layer takes effect without
    // a separate invalidation.
    if (cachedLayerName_ != sortingLayerName_ || cachedLayerName_.empty()) {
        cachedLayerName_ = sortingLayerName_.empty() ? std::string("Default") : sortingLayerName_;
        cachedLayerOrder_ = RenderModule::Get().Sorting().Order(cachedLayerName_);
    }
    return cachedLayerOrder_;
}

Bounds Renderer::GetBounds() const {
    return WorldBounds(Matrix3x4::LocalToWorld(GetTransform()));
}

float Renderer::LightAt(const MaterialEffects& e, Vector3 world) {
    float dx = world.x - e.lightSpotCenter.x, dy = world.y - e.lightSpotCenter.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // t runs from 0 at the inner radius to 1 at the outer, and the smoothstep below turns it into
    // a fading factor; z is ignored. With radii 2 and 6, distance 3 gives t = 0.25 and a factor of
    // about 0.84.
    float t =
        std::clamp((d - e.lightSpotInner) / (e.lightSpotOuter - e.lightSpotInner), 0.0f, 1.0f);
    return 1.0f - t * t * (3 - 2 * t);
}

}  // namespace engine
