#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace game {

// One cubic Bezier curve through four points in its object's local space; the readers give world
// values for t from 0 to 1.
class BezierCurve : public engine::ScriptComponent {
    ENGINE_CLASS(BezierCurve)
  public:
    engine::Array<engine::Vector3> points = DefaultPoints();

    engine::Vector3 GetPoint(float t) const;
    // World units per unit of t: rotation and scale of the object apply, its position does not.
    engine::Vector3 GetVelocity(float t) const;
    engine::Vector3 GetDirection(float t) const;
    // Back to the points (1, 0, 0) .. (4, 0, 0).
    void Reset();

  private:
    static engine::Array<engine::Vector3> DefaultPoints();
    // False (logged once) without four points.
    bool HasCurve() const;

    mutable bool _faultLogged = false;
};

}  // namespace game
