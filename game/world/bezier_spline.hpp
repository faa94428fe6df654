#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace game {

// How a joint keeps the two handles on either side of it.
enum class BezierControlPointMode : std::int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

// A piecewise cubic Bezier spline in its object's local space. Point 3k is joint k; curve k runs
// through points 3k .. 3k + 3. Every joint has a mode shared with its two handles
// (modes[(index + 1) / 3]). The readers give world values for t from 0 to 1 (the whole spline);
// the editing operations keep the invariants: 3n + 1 points (n >= 1), n + 1 modes and, when
// looped, the last point and mode equal to the first.
class BezierSpline : public engine::ScriptComponent {
    ENGINE_CLASS(BezierSpline)
  public:
    // Local coordinates of the spline's own object.
    engine::Array<engine::Vector3> points = DefaultPoints();
    engine::Array<BezierControlPointMode> modes = DefaultModes();
    bool loop = false;

    bool Loop() const { return loop; }
    // Turning it on copies the first mode and point over the last ones.
    void SetLoop(bool value);
    int ControlPointCount() const { return points.Length(); }
    int CurveCount() const { return (points.Length() - 1) / 3; }

    // Local coordinates, no transform applied.
    engine::Vector3 GetControlPoint(int index) const;
    BezierControlPointMode GetControlPointMode(int index) const;

    // World position at t; t is clamped to 0..1.
    engine::Vector3 GetPoint(float t) const;
    // World units per unit of t: rotation and scale of the object apply, its position does not.
    // A negative t gives the negated velocity at |t|.
    engine::Vector3 GetVelocity(float t) const;
    // The velocity normalised; zero where it vanishes.
    engine::Vector3 GetDirection(float t) const;

    // Moving a joint moves its handles by the same delta; the joint's mode is then enforced.
    void SetControlPoint(int index, engine::Vector3 point);
    void SetControlPointMode(int index, BezierControlPointMode mode);
    // Appends a straight curve of unit steps along +x after the last point.
    void AddCurve();
    // Back to the four points (1, 0, 0) .. (4, 0, 0) and two free joints; the loop flag stays.
    void Reset();

  private:
    static engine::Array<engine::Vector3> DefaultPoints();
    static engine::Array<BezierControlPointMode> DefaultModes();

    // Corrects the handle across the joint of `index` from the one on `index`'s side.
    void EnforceMode(int index);
    // The first index of the curve that t falls on, and t within it.
    void Locate(float t, int& first, float& local) const;
    // False (logged once) when there are too few points for a curve.
    bool HasCurve() const;
    // False (logged) when the arrays break the invariants or the index is outside them.
    bool CanEdit(const char* operation, int index) const;

    mutable bool _faultLogged = false;
};

}  // namespace game
