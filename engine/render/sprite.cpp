/*
 * Builds sprites from textures or from options, and moves sprite fields between scene JSON, script
 * values and shared pointers. JSON options go through ParseOptions() to Load(), which falls back
 * to a coloured placeholder when the image gives no texture. Load() keeps the options it was
 * given, so Describe() can write them back; sprites made in other ways are saved as references.
 */
#include "engine/render/sprite.hpp"

#include "engine/render/render_module.hpp"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               Vector2 size)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {
    // A rect without area means the whole texture.
    if (texture_ && (rect_.width <= 0 || rect_.height <= 0)) {
        rect_ = Rect(0, 0, static_cast<float>(texture_->Width()),
                     static_cast<float>(texture_->Height()));
    }
    // An explicit size wins only when both sides are positive; otherwise the rect is converted, so
    // 200 x 100 pixels at 100 per unit cover 2 x 1 units.
    size_ = (size.x > 0 && size.y > 0)
                ? size
                : Vector2(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_);
    if (texture_ && texture_->Width() > 0 && texture_->Height() > 0) {
        const float tw = static_cast<float>(texture_->Width());
        const float th = static_cast<float>(texture_->Height());
        // uv_ holds edges, not a size: its last two values are the far edges. A 64 x 32 rect at
        // (64, 32) in a 256 x 128 texture gives 0.25, 0.25, 0.5, 0.5.
        uv_ = Rect(rect_.x / tw, rect_.y / th, (rect_.x + rect_.width) / tw,
                   (rect_.y + rect_.height) / th);
    }
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Placeholder(Vector2 size, Color color, Vector2 pivot) {
    if (size.x <= 0 || size.y <= 0) size = Vector2::One();
    auto tex = RenderModule::Get().Textures().Placeholder(color);
    // The empty rect selects the whole texture, and since size is positive here, the 100 pixels
    // per unit do not affect it.
    auto s = std::make_shared<Sprite>(tex, Rect(), pivot, 100, size);
    s->placeholder_ = true;
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const Options& o) {
    std::shared_ptr<Sprite> s;
    if (o.path.empty()) {
        Color c = o.placeholderColor.a > 0 ? o.placeholderColor : Color(0.8f, 0.8f, 0.8f, 1);
        s = Placeholder(o.size, c, o.pivot);
    } else {
        auto r = RenderModule::Get().Textures().Load(o.path);
        if (r.texture) {
            s = std::make_shared<Sprite>(r.texture, o.rect, o.pivot, o.pixelsPerUnit, o.size);
        } else {
            Vector2 size = o.size;
            // Without a given size, the placeholder takes the one the image would have had: a 256
            // x 128 header at 100 pixels per unit gives 2.56 x 1.28.
            if ((size.x <= 0 || size.y <= 0) && r.headerWidth > 0) {
                float ppu = o.pixelsPerUnit > 0 ? o.pixelsPerUnit : 100;
                float w = o.rect.width > 0 ? o.rect.width : static_cast<float>(r.headerWidth);
                float h = o.rect.height > 0 ? o.rect.height : static_cast<float>(r.headerHeight);
                size = {w / ppu, h / ppu};
            }
            Color c = o.placeholderColor.a > 0 ? o.placeholderColor
                                               : TextureLibrary::PlaceholderColorFor(o.path);
            s = Placeholder(size, c, o.pivot);
        }
    }
    // Kept even for a placeholder, so Describe() writes back the requested path and not the
    // fallback.
    s->fromOptions_ = true;
    s->options_ = o;
    s->SetName(o.path.empty() ? "placeholder" : o.path);
    return s;
}

nlohmann::json Sprite::Describe() const {
    if (!fromOptions_) return nullptr;
    const Options d;
    bool plain = options_.size.x <= 0 && options_.pivot.x == d.pivot.x &&
                 options_.pivot.y == d.pivot.y && options_.pixelsPerUnit == d.pixelsPerUnit &&
                 options_.rect.width <= 0 && options_.placeholderColor.a <= 0;
    // With the other options at their defaults the path alone is enough, and ParseOptions()
    // accepts a bare string.
    if (plain && !options_.path.empty()) return options_.path;
    nlohmann::json j = nlohmann::json::object();
    if (!options_.path.empty()) j["path"] = options_.path;
    if (options_.size.x > 0) j["size"] = {options_.size.x, options_.size.y};
    j["pivot"] = {options_.pivot.x, options_.pivot.y};
    j["pixelsPerUnit"] = options_.pixelsPerUnit;
    if (options_.rect.width > 0)
        j["rect"] = {options_.rect.x, options_.rect.y, options_.rect.width, options_.rect.height};
    if (options_.placeholderColor.a > 0) {
        const Color& c = options_.placeholderColor;
        j["color"] = {c.r, c.g, c.b, c.a};
    }
    return j;
}

// Absent keys leave the values already in o, and unknown keys are ignored. On false, o may already
// hold the keys read before the bad one.
bool Sprite::ParseOptions(const nlohmann::json& j, Options& o) {
    if (j.is_string()) {
        o.path = j.get<std::string>();
        return true;
    }
    if (!j.is_object()) return false;
    if (auto it = j.find("path"); it != j.end()) {
        if (!it->is_string()) return false;
        o.path = it->get<std::string>();
    }
    if (auto it = j.find("size"); it != j.end()) {
        // Reads two floats starting at x, so y must directly follow x in Vector2.
        if (!detail::ReadVector(*it, &o.size.x, 2)) return false;
    }
    if (auto it = j.find("pivot"); it != j.end()) {
        if (!detail::ReadVector(*it, &o.pivot.x, 2)) return false;
    }
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        if (!it->is_number() || it->get<float>() <= 0) return false;
        o.pixelsPerUnit = it->get<float>();
    }
    if (auto it = j.find("rect"); it != j.end()) {
        float r[4];
        if (!detail::ReadVector(*it, r, 4)) return false;
        o.rect = Rect(r[0], r[1], r[2], r[3]);
    }
    if (auto it = j.find("color"); it != j.end()) {
        if (!detail::ReadColor(*it, o.placeholderColor)) return false;
    }
    return true;
}

bool FieldTraits<std::shared_ptr<Sprite>>::Set(std::shared_ptr<Sprite>& f, const Value& v) {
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
    auto* s = dynamic_cast<Sprite*>(h->Get());
    if (s == nullptr) return false;
    // The handle gives a plain pointer; joining the sprite's existing shared ownership needs
    // weak_from_this(), which is empty for a sprite that no shared pointer owns.
    auto p = s->weak_from_this().lock();
    if (!p) return false;
    f = std::move(p);
    return true;
}

bool FieldTraits<std::shared_ptr<Sprite>>::FromJson(std::shared_ptr<Sprite>& f,
                                                    const nlohmann::json& j, JsonReadContext& ctx) {
    if (j.is_null()) {
        f.reset();
        return true;
    }
    // Either key marks a reference to an existing sprite; other objects are read as options and
    // produce a new sprite.
    if (j.is_object() && (j.contains("external") || j.contains("ref"))) {
        Object* o =
            ctx.ResolveReference(j, [](Object* c) -> Object* { return dynamic_cast<Sprite*>(c); });
        auto* s = dynamic_cast<Sprite*>(o);
        if (s == nullptr) return false;
        f = s->weak_from_this().lock();
        return f != nullptr;
    }
    Sprite::Options o;
    if (!Sprite::ParseOptions(j, o)) return false;
    f = Sprite::Load(o);
    return true;
}

nlohmann::json FieldTraits<std::shared_ptr<Sprite>>::ToJson(const std::shared_ptr<Sprite>& f,
                                                            JsonWriteContext& ctx) {
    if (!f) return nullptr;
    nlohmann::json d = f->Describe();
    // Describe() is null for sprites not made by Load(); those are written as references.
    if (!d.is_null()) return d;
    return ctx.WriteReference(f.get());
}

}  // namespace engine
