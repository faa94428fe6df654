#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {

// The project's layer names by index (0..31). Built in: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI", and the game's layers from 8 on.
struct Layers {
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed index.
    static std::string LayerToName(int layer);
    // Unknown names are left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
