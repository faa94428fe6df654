/*
 * Pairs a shared controller with its path and lets the field system read and write it as that
 * path. Setting a field from a value or from JSON follows one scheme: none or null clears it and
 * succeeds, a string is loaded, and any other type is refused with the field unchanged. An empty
 * reference reads back as none or null, so a cleared field stays cleared through a save and load.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// A field holding an animator controller by its path under animations/ (scene files give the
// path as a string: "ui/pause_panel" reads animations/ui/pause_panel.json).
class AnimatorControllerRef {
  public:
    AnimatorControllerRef() = default;
    AnimatorControllerRef(std::shared_ptr<const AnimatorController> controller,
                          std::string path = {})
        : path_(std::move(path)), controller_(std::move(controller)) {}
    // Empty (and a log line) when the file is missing or unusable.
    static AnimatorControllerRef Load(std::string_view path);

    const std::string& Path() const { return path_; }
    const AnimatorController* Get() const { return controller_.get(); }
    const std::shared_ptr<const AnimatorController>& Shared() const { return controller_; }
    explicit operator bool() const { return controller_ != nullptr; }
    // Compares the controller object, not the path: two empty references are equal, and two loads
    // are equal when they got the same shared controller.
    bool operator==(const AnimatorControllerRef& o) const { return controller_ == o.controller_; }

  private:
    std::string path_;
    std::shared_ptr<const AnimatorController> controller_;
};

template <>
struct FieldTraits<AnimatorControllerRef> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Reference;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const AnimatorControllerRef& r) { return r ? Value(r.Path()) : Value(); }
    static bool Set(AnimatorControllerRef& f, const Value& v) {
        if (v.IsNone()) {
            f = {};
            return true;
        }
        auto* s = v.Get<std::string>();
        if (s == nullptr) return false;
        // Assigned before the result is known: a path that fails to load returns false and also
        // leaves the field empty, dropping the earlier controller.
        f = AnimatorControllerRef::Load(*s);
        return static_cast<bool>(f);
    }
    static bool FromJson(AnimatorControllerRef& f, const nlohmann::json& j, JsonReadContext&) {
        if (j.is_null()) {
            f = {};
            return true;
        }
        if (!j.is_string()) return false;
        f = AnimatorControllerRef::Load(j.get<std::string>());
        return static_cast<bool>(f);
    }
    static nlohmann::json ToJson(const AnimatorControllerRef& f, JsonWriteContext&) {
        return f ? nlohmann::json(f.Path()) : nlohmann::json();
    }
};

}  // namespace engine
