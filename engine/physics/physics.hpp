#pragma once

#include "engine/core/math.hpp"

namespace engine {

// The general (3D) physics settings. Only the gravity vector exists here: the 2D simulation has
// its own (Physics2D::Gravity); some aiming formulas read this one.
struct Physics {
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
};

}  // namespace engine
