/*
 * Evaluates and edits a chain of cubic curves stored as one flat point array with one mode per
 * joint. Reads pass HasCurve, then Locate turns t into a curve and a local parameter, and the
 * object's transform carries the result into world space. Edits, Reset aside, pass CanEdit, change
 * the arrays and finish with EnforceMode, so that the handles around the touched joint fit its
 * mode again. A looped spline stores its seam joint twice, so moving that joint or changing its
 * mode writes both copies.
 */
#include "game/world/bezier_spline.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "game/world/bezier.hpp"

namespace game {

using engine::Vector3;
using Mode = BezierControlPointMode;

ENGINE_REGISTER_ENUM(BezierControlPointMode, {Mode::Free, "Free"}, {Mode::Aligned, "Aligned"},
                     {Mode::Mirrored, "Mirrored"});
ENGINE_REGISTER(BezierSpline, "Assets.Scripts.BezierLines.BezierSpline",
                engine::kScriptComponentClassName);

void BezierSpline::Reflect(engine::ClassBuilder<BezierSpline>& c) {
    c.Field("points", &BezierSpline::points)
        .Field("modes", &BezierSpline::modes)
        .Field("loop", &BezierSpline::loop);
}

engine::Array<Vector3> BezierSpline::DefaultPoints() {
    return {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(4, 0, 0)};
}

engine::Array<Mode> BezierSpline::DefaultModes() {
    return {Mode::Free, Mode::Free};
}

// Looser than CanEdit: four points are enough to read. The flag is never cleared, so a reader
// called every frame logs one error per object.
bool BezierSpline::HasCurve() const {
    if (points.Length() >= 4) return true;
    if (!_faultLogged) {
        _faultLogged = true;
        engine::Log::Error("BezierSpline: " + GetGameObject()->Name() + " holds " +
                           std::to_string(points.Length()) +
                           " points; a spline needs at least four");
    }
    return false;
}

bool BezierSpline::CanEdit(const char* operation, int index) const {
    const int n = points.Length();
    std::string problem;
    // Seven points need (7 - 1) / 3 + 1 = 3 modes. The editors index points[n - 2] and modes[m]
    // without further checks and rely on this test.
    if (n < 4 || (n - 1) % 3 != 0 || modes.Length() != CurveCount() + 1) {
        problem = "holds " + std::to_string(n) + " points and " + std::to_string(modes.Length()) +
                  " modes, which do not make a spline";
    } else if (index < 0 || index >= n) {
        problem = "has no point " + std::to_string(index);
    } else {
        return true;
    }
    engine::Log::Error("BezierSpline: " + GetGameObject()->Name() + " " + problem + "; " +
                       operation + " is skipped");
    return false;
}

Vector3 BezierSpline::GetControlPoint(int index) const {
    if (index < 0 || index >= points.Length()) {
        engine::Log::Error("BezierSpline: " + GetGameObject()->Name() + " has no point " +
                           std::to_string(index));
        return Vector3::Zero();
    }
    return points[index];
}

Mode BezierSpline::GetControlPointMode(int index) const {
    // Points 0 and 1 share mode 0, points 2 to 4 mode 1, points 5 to 7 mode 2.
    const int m = (index + 1) / 3;
    // The index needs its own test: integer division rounds toward zero, so -1 would give m = 0, a
    // valid mode.
    if (index < 0 || m >= modes.Length()) {
        engine::Log::Error("BezierSpline: " + GetGameObject()->Name() + " has no mode for point " +
                           std::to_string(index) + "; it counts as Free");
        return Mode::Free;
    }
    return modes[m];
}

void BezierSpline::Locate(float t, int& first, float& local) const {
    // The end belongs to the last curve at local 1. The general path would give first = 3 *
    // CurveCount(), with no three points after it.
    if (t >= 1) {
        first = points.Length() - 4;
        local = 1;
        return;
    }
    // With 7 points (2 curves), t = 0.75 gives s = 1.5, hence curve 1, local 0.5 and first point
    // 3.
    const float s = engine::Mathf::Clamp01(t) * static_cast<float>(CurveCount());
    const int i = static_cast<int>(s);
    local = s - static_cast<float>(i);
    first = i * 3;
}

Vector3 BezierSpline::GetPoint(float t) const {
    const engine::Transform* self = GetTransform();
    if (!HasCurve()) return self->Position();
    int i = 0;
    float local = 0;
    Locate(t, i, local);
    return self->TransformPoint(
        Bezier::GetPoint(points[i], points[i + 1], points[i + 2], points[i + 3], local));
}

Vector3 BezierSpline::GetVelocity(float t) const {
    if (!HasCurve()) return Vector3::Zero();
    const float sign = t < 0 ? -1.0f : 1.0f;
    int i = 0;
    float local = 0;
    Locate(std::fabs(t), i, local);
    // A derivative is a direction, but TransformPoint also adds the object's position; subtracting
    // it leaves rotation and scale.
    const engine::Transform* self = GetTransform();
    const Vector3 v = self->TransformPoint(Bezier::GetFirstDerivative(
                          points[i], points[i + 1], points[i + 2], points[i + 3], local)) -
                      self->Position();
    return sign * v;
}

Vector3 BezierSpline::GetDirection(float t) const {
    return GetVelocity(t).Normalized();
}

void BezierSpline::SetLoop(bool value) {
    // Stored before SetControlPoint runs, because that call takes its seam branch only when the
    // flag is set.
    loop = value;
    if (!value || !CanEdit("turning the loop on", 0)) return;
    modes[modes.Length() - 1] = modes[0];
    // The move has zero delta; its purpose is to copy point 0 over the last point and enforce the
    // mode across the seam.
    SetControlPoint(0, points[0]);
}

void BezierSpline::SetControlPoint(int index, Vector3 point) {
    if (!CanEdit("SetControlPoint", index)) return;
    const int n = points.Length();
    if (index % 3 == 0) {
        // Taken before the joint is overwritten, since both handles must travel by the same
        // offset.
        const Vector3 delta = point - points[index];
        if (loop && index == 0) {
            points[1] += delta;
            points[n - 2] += delta;
            points[n - 1] = point;
        } else if (loop && index == n - 1) {
            points[0] = point;
            points[1] += delta;
            points[index - 1] += delta;
        } else {
            if (index > 0) points[index - 1] += delta;
            if (index + 1 < n) points[index + 1] += delta;
        }
    }
    points[index] = point;
    EnforceMode(index);
}

void BezierSpline::SetControlPointMode(int index, Mode mode) {
    if (!CanEdit("SetControlPointMode", index)) return;
    const int m = (index + 1) / 3;
    modes[m] = mode;
    if (loop) {
        const int last = modes.Length() - 1;
        if (m == 0)
            modes[last] = mode;
        else if (m == last)
            modes[0] = mode;
    }
    EnforceMode(index);
}

// The handle on the index's side stays and the opposite one is recomputed. For a joint itself the
// handle before it stays. The end joints of an open spline have one handle each, so nothing is
// enforced there.
void BezierSpline::EnforceMode(int index) {
    const int m = (index + 1) / 3;
    const Mode mode = modes[m];
    if (mode == Mode::Free || (!loop && (m == 0 || m == modes.Length() - 1))) return;

    const int n = points.Length();
    const int middle = m * 3;
    int fixed = index <= middle ? middle - 1 : middle + 1;
    int enforced = index <= middle ? middle + 1 : middle - 1;
    // Across the seam of a looped spline.
    auto wrap = [n](int i) { return i < 0 ? n - 2 : (i >= n ? 1 : i); };
    fixed = wrap(fixed);
    enforced = wrap(enforced);

    Vector3 tangent = points[middle] - points[fixed];
    // With the joint at 0, the fixed handle at x = -2 and the other 5 away, Aligned puts the other
    // at x = 5 and Mirrored at x = 2.
    if (mode == Mode::Aligned)
        tangent = tangent.Normalized() * Vector3::Distance(points[middle], points[enforced]);
    points[enforced] = points[middle] + tangent;
}

void BezierSpline::AddCurve() {
    if (!CanEdit("AddCurve", 0)) return;
    // A copy, because push_back may reallocate the array and leave a reference dangling.
    const Vector3 p = points[points.Length() - 1];
    for (float step : {1.0f, 2.0f, 3.0f}) points.Items().push_back(p + Vector3(step, 0, 0));
    modes.Items().push_back(modes[modes.Length() - 1]);
    const int n = points.Length();
    // The old last joint, for example index 3 after growing from 4 to 7 points. It now has a
    // second handle, which a mode other than Free realigns.
    EnforceMode(n - 4);
    if (loop) {
        // The new end becomes the seam, so it gives up its own position and mode for those of the
        // first joint.
        points[n - 1] = points[0];
        modes[modes.Length() - 1] = modes[0];
        EnforceMode(0);
    }
}

void BezierSpline::Reset() {
    points = DefaultPoints();
    modes = DefaultModes();
}

}  // namespace game
