/*
 * Translates between layer names and layer numbers through one fixed table, and builds bit masks
 * from names. A name's position in the table is its number, and that number is also its bit in a
 * LayerMask.
 */
#include "engine/core/layers.hpp"

#include <array>

namespace engine {
namespace {
// Order matters: moving an entry changes the layer number that its name stands for. The 32 slots
// match the 32 bits of a mask.
constexpr std::array<std::string_view, 32> kNames = {"Default",
                                                     "TransparentFX",
                                                     "Ignore Raycast",
                                                     "",
                                                     "Water",
                                                     "UI",
                                                     "",
                                                     "",
                                                     "Map",
                                                     "Additional Objects",
                                                     "ParticlesColliders",
                                                     "SwitchableColliders",
                                                     "Collectible",
                                                     "IKColliders",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     ""};
}

int Layers::NameToLayer(std::string_view name) {
    // An empty name is refused before the scan, so it never resolves to a layer.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact, including case: "water" does not find "Water".
        if (kNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    // The range is tested before the cast below, which would turn a negative number into a huge
    // index.
    if (layer < 0 || layer >= 32) return {};
    return std::string(kNames[static_cast<std::size_t>(layer)]);
}

// Sets one bit per known name: "Water" (4) and "UI" (5) give 0x10 | 0x20 = 0x30. Repeated names
// change nothing, and an empty list gives an empty mask.
LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned v = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // The test also keeps -1 out of the shift, where it would be undefined.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

}  // namespace engine
