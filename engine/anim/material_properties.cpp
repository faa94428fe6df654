// Clip curves on a renderer's material properties: "material._Color" (all channels, or one with
// ".r" ... ".a" / ".x" ... ".w") and "material._Alpha" style floats. They write the renderer's
// own material, so animating one object never changes another.
//
// The animation side knows the renderer, not the other way round: rendering stays free of
// animation and only links the core.

#include <string>
#include <string_view>

#include "engine/anim/animated_property.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

constexpr std::string_view kPrefix = "material.";

// "_Color.g" -> ("_Color", 1); "_Color" -> ("_Color", -1).
std::pair<std::string, int> SplitChannel(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        static constexpr std::string_view kChannels = "xyzwrgba";
        std::string_view s = name.substr(dot + 1);
        if (s.size() == 1 && kChannels.find(s[0]) != std::string_view::npos)
            return {std::string(name.substr(0, dot)), static_cast<int>(kChannels.find(s[0]) % 4)};
    }
    return {std::string(name), -1};
}

float& Channel(Vector4& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

bool ResolveMaterialProperty(GameObject&, Component* component, std::string_view property,
                             AnimatedProperty& out) {
    auto* renderer = dynamic_cast<Renderer*>(component);
    if (renderer == nullptr || property.substr(0, kPrefix.size()) != kPrefix) return false;
    auto [name, channel] = SplitChannel(property.substr(kPrefix.size()));
    if (name.empty()) return false;
    out.owner = Handle<Object>(renderer);
    out.setNumbers = [renderer, name = std::move(name), channel = channel](const float* v, int n) {
        std::shared_ptr<Material> m = renderer->GetMaterial();
        if (!m || n <= 0) return;
        if (channel >= 0) {
            Vector4 cur = m->GetVector(name);
            Channel(cur, channel) = v[0];
            m->SetVector(name, cur);
        } else if (n == 1) {
            m->SetFloat(name, v[0]);
        } else {
            // Missing channels keep their value (a colour keyed as r, g, b keeps its alpha).
            Vector4 cur = m->GetVector(name);
            for (int i = 0; i < n && i < 4; ++i) Channel(cur, i) = v[i];
            m->SetVector(name, cur);
        }
    };
    return true;
}

[[maybe_unused]] const bool kRegistered = [] {
    AnimatedProperties::AddResolver(&ResolveMaterialProperty);
    return true;
}();

}  // namespace

}  // namespace engine
