/*
 * Stores a material's named properties in a small list, converts materials from and to JSON, and
 * turns the properties into the effect values a renderer reads. Getters fall back to per-name
 * defaults, so a material holds only what was set. Setters raise the version, and Effects() calls
 * RecomputeEffects() only when the version differs from the one it last computed for. Code that
 * writes fields directly must therefore end in Changed(). The field traits let scene data name an
 * asset, refer to a live material or describe one inline.
 */
#include "engine/render/material.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/render_module.hpp"

namespace engine {
namespace {
// A float default sits in x, the component GetFloat reads. The same table serves GetVector, so an
// unset "_LightRadius" reads as 3 or as (3, 0, 0, 0).
Vector4 DefaultOf(std::string_view name) {
    if (name == "_Color") return Vector4(Color::White());
    if (name == "_Black") return Vector4(Color::Black());
    if (name == "_Alpha" || name == "_Brightness") return {1, 0, 0, 0};
    if (name == "_LightRadius") return {3, 0, 0, 0};
    if (name == "_LightFalloff") return {6, 0, 0, 0};
    return {};
}
}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)) {
    SetName(shader_);
}

// Only the listed members carry over. The asset name, instance flag and version start from their
// defaults, so the effects are worked out anew on first use. The texture pointer is shared, not
// cloned.
Material::Material(const Material& o)
    : Object(),
      std::enable_shared_from_this<Material>(),
      shader_(o.shader_),
      properties_(o.properties_),
      mainTexture_(o.mainTexture_),
      mainTextureOffset_(o.mainTextureOffset_),
      mainTextureScale_(o.mainTextureScale_),
      renderQueue_(o.renderQueue_) {
    SetName(o.Name());
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(std::string(shaderName));
}

std::shared_ptr<Material> Material::Copy(const Material& source) {
    return std::make_shared<Material>(source);
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    return RenderModule::Get().Materials().Find(name);
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    Changed();
}

// Linear search by exact name. The pointer must not be kept across a setter that appends a
// property, as the vector may reallocate.
Material::Property* Material::FindProperty(std::string_view name) {
    for (auto& p : properties_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}
const Material::Property* Material::FindProperty(std::string_view name) const {
    return const_cast<Material*>(this)->FindProperty(name);
}

bool Material::HasProperty(std::string_view name) const {
    return FindProperty(name) != nullptr;
}

float Material::GetFloat(std::string_view name) const {
    const Property* p = FindProperty(name);
    // The kind must match: after SetVector("_Alpha", ...) this gives the default 1, not the
    // vector's x.
    return p != nullptr && p->kind == Kind::Float ? p->value.x : DefaultOf(name).x;
}

void Material::SetFloat(std::string_view name, float value) {
    if (Property* p = FindProperty(name)) {
        // The last setter decides the kind, so one name keeps a single entry.
        p->kind = Kind::Float;
        p->value = {value, 0, 0, 0};
    } else {
        properties_.push_back({std::string(name), Kind::Float, {value, 0, 0, 0}});
    }
    Changed();
}

Vector4 Material::GetVector(std::string_view name) const {
    const Property* p = FindProperty(name);
    return p != nullptr && p->kind == Kind::Vector ? p->value : DefaultOf(name);
}

void Material::SetVector(std::string_view name, Vector4 value) {
    if (Property* p = FindProperty(name)) {
        p->kind = Kind::Vector;
        p->value = value;
    } else {
        properties_.push_back({std::string(name), Kind::Vector, value});
    }
    Changed();
}

Color Material::GetColor(std::string_view name) const {
    return GetVector(name).AsColor();
}
void Material::SetColor(std::string_view name, Color value) {
    SetVector(name, Vector4(value));
}

void Material::SetMainTexture(std::shared_ptr<Texture> t) {
    mainTexture_ = std::move(t);
    Changed();
}
void Material::SetMainTextureOffset(Vector2 offset) {
    mainTextureOffset_ = offset;
    Changed();
}
void Material::SetMainTextureScale(Vector2 scale) {
    mainTextureScale_ = scale;
    Changed();
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    if (name == "_MainTex") {
        SetMainTextureOffset(offset);
        return;
    }
    Log::Warning("Material " + Name() + " has no texture \"" + std::string(name) + "\"");
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    return name == "_MainTex" ? mainTextureOffset_ : Vector2();
}

void Material::SetRenderQueue(int queue) {
    renderQueue_ = queue;
    Changed();
}

const MaterialEffects& Material::RecomputeEffects() const {
    MaterialEffects e;
    e.color = GetColor("_Color");
    e.dark = GetColor("_Black");
    e.hasDark = e.dark.r > 0 || e.dark.g > 0 || e.dark.b > 0;
    e.alpha = GetFloat("_Alpha");
    e.brightness = GetFloat("_Brightness");
    e.lit = shader_.find("Unlit") == std::string::npos;
    e.additive = shader_.find("Additive") != std::string::npos;
    // The spot needs "_FirstPosition" stored as a vector on a lit shader. Being set is what
    // counts, so (0, 0) is a valid centre.
    if (const Property* p = FindProperty("_FirstPosition");
        p != nullptr && p->kind == Kind::Vector && e.lit) {
        e.lightSpot = true;
        e.lightSpotCenter = {p->value.x, p->value.y};
        e.lightSpotInner = std::max(0.0f, GetFloat("_LightRadius"));
        // Pushes the outer radius past the inner one: a radius of 8 with the default falloff of 6
        // gives 8 and 8.001.
        e.lightSpotOuter = std::max(e.lightSpotInner + 0.001f, GetFloat("_LightFalloff"));
    }
    effects_ = e;
    // Marks which version the cache belongs to. It starts at 0 while versions start at 1, so the
    // first Effects() call computes.
    effectsVersion_ = version_;
    return effects_;
}

// A problem does not stop the reading: it is appended to `errors`, joined by "; ", and the next
// entry is tried. The result is never null, even for input that is not an object.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, std::string name,
                                             std::string* errors) {
    auto add = [&](const std::string& e) {
        if (errors != nullptr) *errors += (errors->empty() ? "" : "; ") + e;
    };
    auto m = std::make_shared<Material>();
    if (!j.is_object()) {
        add("a material must be an object");
        return m;
    }
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            m->shader_ = it->get<std::string>();
        else
            add("\"shader\" must be a string");
    }
    if (auto it = j.find("renderQueue"); it != j.end()) {
        if (it->is_number_integer())
            m->renderQueue_ = it->get<int>();
        else
            add("\"renderQueue\" must be an integer");
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (it->is_string())
            m->mainTexture_ = RenderModule::Get().Textures().Load(it->get<std::string>()).texture;
        else
            add("\"texture\" must be a sprite path");
    }
    if (auto it = j.find("textureOffset"); it != j.end()) {
        if (!detail::ReadVector(*it, &m->mainTextureOffset_.x, 2)) add("bad \"textureOffset\"");
    }
    if (auto it = j.find("textureScale"); it != j.end()) {
        if (!detail::ReadVector(*it, &m->mainTextureScale_.x, 2)) add("bad \"textureScale\"");
    }
    if (auto it = j.find("properties"); it != j.end()) {
        if (!it->is_object()) {
            add("\"properties\" must be an object");
        } else {
            for (auto& [key, v] : it->items()) {
                if (v.is_number()) {
                    m->SetFloat(key, v.get<float>());
                } else if (v.is_string() || (v.is_array() && v.size() == 4 && v[0].is_number())) {
                    // Four numbers are stored as they are, while a string goes through ReadColor;
                    // both end up as the Vector kind.
                    Color c;
                    if (v.is_array()) {
                        float f[4];
                        if (detail::ReadVector(v, f, 4))
                            m->SetVector(key, {f[0], f[1], f[2], f[3]});
                        else
                            add("bad value of \"" + key + "\"");
                    } else if (detail::ReadColor(v, c)) {
                        m->SetColor(key, c);
                    } else {
                        add("bad colour of \"" + key + "\"");
                    }
                } else if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
                    // Missing components become zero: [2, 5] is stored as (2, 5, 0, 0).
                    float f[3] = {0, 0, 0};
                    if (detail::ReadVector(v, f, static_cast<int>(v.size())))
                        m->SetVector(key, {f[0], f[1], f[2], 0});
                    else
                        add("bad value of \"" + key + "\"");
                } else {
                    add("bad value of \"" + key + "\"");
                }
            }
        }
    }
    m->SetName(name.empty() ? m->shader_ : std::move(name));
    m->Changed();
    return m;
}

// None and a handle to nothing both clear the field. A value of another type returns false and
// leaves the field as it was.
bool FieldTraits<std::shared_ptr<Material>>::Set(std::shared_ptr<Material>& f, const Value& v) {
    if (v.IsNone()) {
        f.reset();
        return true;
    }
    auto* h = v.Get<Handle<Object>>();
    if (h == nullptr) return false;
    if (h->Get() == nullptr) {
        f.reset();
        return true;
    }
    auto* m = dynamic_cast<Material*>(h->Get());
    if (m == nullptr) return false;
    // Locking the object's own weak pointer joins its existing owners; a new shared_ptr made from
    // the raw pointer would delete the material a second time. The lock fails for a material no
    // shared_ptr owns.
    auto p = m->weak_from_this().lock();
    if (!p) return false;
    f = std::move(p);
    return true;
}

bool FieldTraits<std::shared_ptr<Material>>::FromJson(std::shared_ptr<Material>& f,
                                                      const nlohmann::json& j,
                                                      JsonReadContext& ctx) {
    if (j.is_null()) {
        f.reset();
        return true;
    }
    if (j.is_string()) {
        f = Material::Find(j.get<std::string>());
        return true;
    }
    if (!j.is_object()) return false;
    if (j.contains("external") || j.contains("ref")) {
        Object* o = ctx.ResolveReference(
            j, [](Object* c) -> Object* { return dynamic_cast<Material*>(c); });
        auto* m = dynamic_cast<Material*>(o);
        if (m == nullptr) return false;
        f = m->weak_from_this().lock();
        return f != nullptr;
    }
    std::string errors;
    f = Material::FromJson(j, "", &errors);
    // Errors are reported, yet the field keeps the material with whatever could be read.
    if (!errors.empty()) ctx.Error("material: " + errors);
    return true;
}

nlohmann::json FieldTraits<std::shared_ptr<Material>>::ToJson(const std::shared_ptr<Material>& f,
                                                              JsonWriteContext& ctx) {
    if (!f) return nullptr;
    // An asset is written as the name Find looks up. A renderer's own copy goes through the
    // reference writer, since a name would bring back the shared asset instead.
    if (!f->AssetName().empty() && !f->IsInstance()) return f->AssetName();
    return ctx.WriteReference(f.get());
}

}  // namespace engine
