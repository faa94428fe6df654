#pragma once

#include "engine/core/math.hpp"

namespace game {

// Quadratic and cubic Bezier points and first derivatives (u = 1 - t). The points clamp t to
// 0..1; the cubic derivative clamps it too, the quadratic one does not.
class Bezier {
  public:
    Bezier() = delete;

    static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    float t);
    static engine::Vector3 GetFirstDerivative(engine::Vector3 p0, engine::Vector3 p1,
                                              engine::Vector3 p2, float t);
    static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t);
    static engine::Vector3 GetFirstDerivative(engine::Vector3 p0, engine::Vector3 p1,
                                              engine::Vector3 p2, engine::Vector3 p3, float t);
};

}  // namespace game
