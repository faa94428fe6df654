#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A rectangle of a texture drawn as a quad of a size in world units around its pivot.
//
// In scene files a sprite is a path under assets/sprites/ ("Hero/Head", ".png" optional) or an
// object: {"path": "Hero/Head", "pixelsPerUnit": 100, "pivot": [0.5, 0.5], "rect": [x, y, w, h]
// (pixels from the image's top-left), "size": [w, h] (world units; overrides the image's),
// "color": "#rrggbb" (placeholder colour)}. An object without a path is a placeholder on
// purpose and logs nothing. A path whose image is missing or damaged logs once and draws a
// placeholder of the sprite's size: "size" when given, else the damaged file's declared pixel
// size, else one unit square.
class Sprite : public Object, public std::enable_shared_from_this<Sprite> {
  public:
    struct Options {
        std::string path;
        Vector2 size;               // world units; zero: from the image
        Vector2 pivot{0.5f, 0.5f};  // normalised, (0, 0) = lower left
        float pixelsPerUnit = 100;
        Rect rect;                                // pixels; zero size: the whole image
        Color placeholderColor = Color::Clear();  // alpha 0: derived from the path
    };

    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
           Vector2 size = {});

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // Through the current engine's texture library.
    static std::shared_ptr<Sprite> Load(const Options& options);
    static std::shared_ptr<Sprite> Load(const std::string& path) {
        Options o;
        o.path = path;
        return Load(o);
    }
    static std::shared_ptr<Sprite> Placeholder(Vector2 size, Color color,
                                               Vector2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    // Pixels of the texture, from its top-left corner.
    Rect TextureRect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // World units at scale 1.
    Vector2 Size() const { return size_; }
    // The rectangle in texture coordinates: (u0, v0) top-left, (u1, v1) bottom-right.
    Rect Uv() const { return uv_; }
    // In the sprite's own units, around its pivot: centre and extents (half size).
    Bounds GetBounds() const {
        Vector3 center((0.5f - pivot_.x) * size_.x, (0.5f - pivot_.y) * size_.y, 0);
        return Bounds(center, Vector3(size_.x, size_.y, 0));
    }
    bool IsPlaceholder() const { return placeholder_; }
    const std::string& Path() const { return options_.path; }

    // The scene-file form this sprite was made from (null for sprites made in code).
    nlohmann::json Describe() const;
    static bool ParseOptions(const nlohmann::json& j, Options& out);

  private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector2 size_;
    Rect uv_;
    bool placeholder_ = false;
    bool fromOptions_ = false;
    Options options_;
};

using SpriteRef = std::shared_ptr<Sprite>;

// Asset references in registered fields: a path or an object as above; copies of a live
// object share the same sprite.
template <>
struct FieldTraits<std::shared_ptr<Sprite>> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Reference;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const std::shared_ptr<Sprite>& s) { return Value(Handle<Object>(s.get())); }
    static bool Set(std::shared_ptr<Sprite>& f, const Value& v);
    static bool FromJson(std::shared_ptr<Sprite>& f, const nlohmann::json& j, JsonReadContext& ctx);
    static nlohmann::json ToJson(const std::shared_ptr<Sprite>& f, JsonWriteContext& ctx);
};

}  // namespace engine
