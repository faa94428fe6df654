#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/vector4.hpp"

namespace engine {

// What the renderer's built-in effects read from a material, resolved once per change.
struct MaterialEffects {
    Color color = Color::White();  // "_Color": multiplies; its alpha fades
    Color dark = Color::Black();   // "_Black": the dark colour of the two-colour tint
    bool hasDark = false;          // "_Black" is not black
    float alpha = 1;               // "_Alpha": multiplies the opacity (the darkness overlay)
    float brightness = 1;          // "_Brightness": multiplies the colour (above 1 brightens)
    bool lightSpot = false;        // "_FirstPosition" set on a lit material: light only around it
    Vector2 lightSpotCenter;       // world position
    float lightSpotInner = 3;      // "_LightRadius": full light within (world units)
    float lightSpotOuter = 6;      // "_LightFalloff": dark beyond (world units)
    bool additive = false;         // shader names with "Additive" add instead of blending
    bool lit = true;               // shader names with "Unlit" ignore the scene light
};

// Named shader properties and a render queue, shared by the renderers that use it.
//
// Property names and defaults: "_Color" white, "_Black" black, "_Alpha" 1, "_Brightness" 1,
// any other 0. Colours and vectors share one kind of storage (a colour reads as a vector and
// back); floats are their own kind. A renderer's own material is a copy made on first access
// (changing it changes only that renderer); a shared material is the asset itself: a change
// shows on every user and lasts the whole run, across scene loads.
//
// Asset files: assets/resources/Materials/<Name>.json =
//   {"shader": "Sprites/Default", "renderQueue": 3000, "texture": "Tiles/Forest",
//    "textureOffset": [0, 0], "textureScale": [1, 1],
//    "properties": {"_Color": [1, 1, 1, 1], "_Alpha": 0.5, "_FirstPosition": [0, 0, 0, 0]}}
class Material : public Object, public std::enable_shared_from_this<Material> {
  public:
    static constexpr int kDefaultRenderQueue = 3000;

    explicit Material(std::string shader = "Sprites/Default");
    // A copy: shader, properties, texture and queue; not tied to the original.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string_view shaderName);
    static std::shared_ptr<Material> Copy(const Material& source);
    // The shared asset of that name in the current engine: read from its file on first use
    // (or a default one when there is none, logged once), then kept for the whole run.
    static std::shared_ptr<Material> Find(std::string_view name);
    // Builds a material from the asset-file form; problems go to `errors`.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, std::string name,
                                              std::string* errors);

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader);

    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);

    // The main texture (meshes and particles; sprites bring their own).
    const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> t);
    Vector2 MainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(Vector2 offset);
    Vector2 MainTextureScale() const { return mainTextureScale_; }
    void SetMainTextureScale(Vector2 scale);
    // Only the main texture has an offset; other names log once and do nothing.
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;

    int RenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue);

    // True for a renderer's own copy (made on first access).
    bool IsInstance() const { return isInstance_; }
    // The name it was found under, for assets ("" otherwise).
    const std::string& AssetName() const { return assetName_; }
    // Rises with every change.
    std::uint64_t Version() const { return version_; }
    const MaterialEffects& Effects() const {
        return effectsVersion_ == version_ ? effects_ : RecomputeEffects();
    }

  private:
    friend class Renderer;
    friend class MaterialLibrary;
    enum class Kind : std::uint8_t { Float, Vector };
    struct Property {
        std::string name;
        Kind kind;
        Vector4 value;
    };
    Property* FindProperty(std::string_view name);
    const Property* FindProperty(std::string_view name) const;
    void Changed() { ++version_; }
    const MaterialEffects& RecomputeEffects() const;

    std::string shader_;
    std::vector<Property> properties_;
    std::shared_ptr<Texture> mainTexture_;
    Vector2 mainTextureOffset_;
    Vector2 mainTextureScale_{1, 1};
    int renderQueue_ = kDefaultRenderQueue;
    bool isInstance_ = false;
    std::string assetName_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t effectsVersion_ = 0;
    mutable MaterialEffects effects_;
};

using MaterialRef = std::shared_ptr<Material>;

// In registered fields: a material asset by name ("Hero"), or an inline object in the asset-file
// form (a material of its own). Copies of a live object share its materials.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Reference;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const std::shared_ptr<Material>& m) { return Value(Handle<Object>(m.get())); }
    static bool Set(std::shared_ptr<Material>& f, const Value& v);
    static bool FromJson(std::shared_ptr<Material>& f, const nlohmann::json& j,
                         JsonReadContext& ctx);
    static nlohmann::json ToJson(const std::shared_ptr<Material>& f, JsonWriteContext& ctx);
};

}  // namespace engine
