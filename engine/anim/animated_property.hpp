#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/object.hpp"

namespace engine {

class Component;
class GameObject;

// The resolved target of one clip curve: how to write numeric channels or a discrete value.
struct AnimatedProperty {
    std::function<void(const float* values, int channels)> setNumbers;
    std::function<void(const nlohmann::json& value)> setDiscrete;
    Handle<Object>
        owner;  // the object or component written; the binding is skipped once it is gone
};

// Finds what a clip curve animates. Built in: on the object itself ("component" empty) "active",
// "localPosition", "localEulerAngles" and "localScale" (each also with ".x", ".y", ".z"); on a
// component "enabled" and every registered field of a number, bool, colour or vector type (with
// ".r" ... ".a" / ".x" ... ".w" for one channel); other field types take discrete keys through
// the field's file reader (a sprite by path). Modules add resolvers for what fields cannot
// express (a material property); added resolvers are asked first.
class AnimatedProperties {
  public:
    using Resolver = std::function<bool(GameObject& target, Component* component,
                                        std::string_view property, AnimatedProperty& out)>;
    static void AddResolver(Resolver resolver);
    static bool Resolve(GameObject& target, Component* component, std::string_view property,
                        AnimatedProperty& out);
};

}  // namespace engine
