/*
 * Turns a component's four local control points into world-space position, velocity and direction.
 * Once HasCurve has accepted the points, Bezier does the arithmetic in local space and the
 * object's transform maps the result to the world.
 */
#include "game/world/bezier_curve.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "game/world/bezier.hpp"

namespace game {

using engine::Vector3;

ENGINE_REGISTER(BezierCurve, "Assets.Scripts.BezierLines.BezierCurve",
                engine::kScriptComponentClassName);

void BezierCurve::Reflect(engine::ClassBuilder<BezierCurve>& c) {
    c.Field("points", &BezierCurve::points);
}

engine::Array<Vector3> BezierCurve::DefaultPoints() {
    return {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(4, 0, 0)};
}

bool BezierCurve::HasCurve() const {
    // Points past the fourth are ignored by the readers.
    if (points.Length() >= 4) return true;
    if (!_faultLogged) {
        _faultLogged = true;
        engine::Log::Error("BezierCurve: " + GetGameObject()->Name() + " holds " +
                           std::to_string(points.Length()) + " points; a curve needs four");
    }
    return false;
}

Vector3 BezierCurve::GetPoint(float t) const {
    const engine::Transform* self = GetTransform();
    // Without a curve, callers get the object's own position.
    if (!HasCurve()) return self->Position();
    return self->TransformPoint(Bezier::GetPoint(points[0], points[1], points[2], points[3], t));
}

Vector3 BezierCurve::GetVelocity(float t) const {
    if (!HasCurve()) return Vector3::Zero();
    const engine::Transform* self = GetTransform();
    // TransformPoint adds the object's position, so it is subtracted again: for the default points
    // at t = 0, an unrotated, unscaled object at (10, 0, 0) gives (13, 0, 0) - (10, 0, 0) = (3, 0,
    // 0).
    return self->TransformPoint(
               Bezier::GetFirstDerivative(points[0], points[1], points[2], points[3], t)) -
           self->Position();
}

Vector3 BezierCurve::GetDirection(float t) const {
    return GetVelocity(t).Normalized();
}

void BezierCurve::Reset() {
    points = DefaultPoints();
}

}  // namespace game
