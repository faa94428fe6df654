#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// A data asset: an instance of a registered class (derived from DataAsset) described by a
// resource file, created once per run when a scene field first names it and kept while
// anything refers to it.
//
//   resources/<path>.json:  {"class": "Assets.Scripts.Facts.BossDefeated", "fields": {...}}
//
// Retiring an asset (what destroying one means) marks it gone for look-ups and handles; its
// memory stays while references hold it.
class DataAsset : public Object {
  public:
    void Retire() { MarkDead(); }
    bool Retired() const { return !IsAlive(); }
    const std::string& Path() const { return path_; }

  private:
    friend std::shared_ptr<DataAsset> LoadDataAsset(std::string_view path);
    std::string path_;
};

// The asset of `path`, created on first use; null (and a log line) when the file is missing,
// malformed or names a class that is not a registered data asset.
std::shared_ptr<DataAsset> LoadDataAsset(std::string_view path);

// The first live (not retired) loaded asset of class T.
template <class T>
T* FindDataAsset();
std::vector<DataAsset*> LoadedDataAssets();

// A reference to a data asset held by a field (scene data gives its path).
template <class T>
class AssetRef {
    static_assert(std::is_base_of_v<DataAsset, T>);

  public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
    T* Get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::shared_ptr<T>& Ptr() const { return ptr_; }
    bool operator==(const AssetRef& o) const { return ptr_ == o.ptr_; }

  private:
    std::shared_ptr<T> ptr_;
};

template <class T>
T* FindDataAsset() {
    for (DataAsset* a : LoadedDataAssets()) {
        if (auto* t = dynamic_cast<T*>(a); t != nullptr && !t->Retired()) return t;
    }
    return nullptr;
}

template <class T>
struct FieldTraits<AssetRef<T>> : TraitConstants<FieldKind::Reference, false> {
    static Value Get(const AssetRef<T>& r) { return Value::Share(r.Ptr()); }
    static bool Set(AssetRef<T>& f, const Value& v) {
        if (v.IsNone()) {
            f = nullptr;
            return true;
        }
        auto* r = v.Get<Value::SharedRef>();
        if (r == nullptr || r->type != typeid(T)) return false;
        f = AssetRef<T>(std::static_pointer_cast<T>(r->ptr));
        return true;
    }
    // The asset's resource path.
    static bool FromJson(AssetRef<T>& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        auto asset = std::dynamic_pointer_cast<T>(LoadDataAsset(j.get<std::string>()));
        if (!asset) {
            ctx.Error("data asset \"" + j.get<std::string>() + "\" is missing or of another class");
            return false;
        }
        f = AssetRef<T>(std::move(asset));
        return true;
    }
    static nlohmann::json ToJson(const AssetRef<T>& f, JsonWriteContext&) {
        return f ? nlohmann::json(f->Path()) : nlohmann::json();
    }
};

}  // namespace engine
