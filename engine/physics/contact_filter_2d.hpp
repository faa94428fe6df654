#pragma once

#include "engine/core/math.hpp"

namespace engine {

// Which colliders an overlap or contact query reports.
struct ContactFilter2D {
    LayerMask layerMask = LayerMask::All();
    bool useTriggers = true;

    static ContactFilter2D Layers(LayerMask mask, bool triggers = true) { return {mask, triggers}; }
};

}  // namespace engine
