/*
 * Checks the Bezier formulas, the spline and single curve built on them, and the decorator that
 * places copies along a spline. Most expected values are worked out by hand or by a separate cubic
 * formula, so the code under test is not its own reference. Spline points are stored locally:
 * indices 0, 3, 6 and so on are joints, the two points between neighbouring joints are handles,
 * and each joint has one mode. Reads pass through the object's transform, while edits work on the
 * local points and then restore the rules of modes and loop.
 */
#include "game/world/bezier_spline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "game/world/bezier.hpp"
#include "game/world/bezier_curve.hpp"
#include "game/world/spline_decorator.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::Bezier;
using game::BezierControlPointMode;
using game::BezierSpline;
using Mode = BezierControlPointMode;

constexpr float kTolerance = 1e-4f;

// Compares each axis by itself, so a failure names the axis as well as the row given in what.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// A spline on an object of its own, with the given points and one mode per joint.
BezierSpline* MakeSpline(engine::testing::Harness& h, std::vector<Vector3> points,
                         std::vector<Mode> modes = {}) {
    // The points go in first because the number of default modes comes from CurveCount: 7 points
    // make 2 curves and need 3 modes. Writing to the arrays directly avoids the corrections that
    // the spline's setters make.
    auto* spline = h.Create("Spline")->AddComponent<BezierSpline>();
    spline->points.Items() = std::move(points);
    if (modes.empty()) modes.assign(static_cast<std::size_t>(spline->CurveCount() + 1), Mode::Free);
    spline->modes.Items() = std::move(modes);
    return spline;
}

// Three curves with no two points alike.
std::vector<Vector3> ThreeCurves() {
    // x rises by one from point to point, so no two are equal even where the y values 0, 1, 4, 2,
    // 2, 4, 1, 0, 1, 4 repeat.
    std::vector<Vector3> p;
    for (int i = 0; i < 10; ++i)
        p.emplace_back(static_cast<float>(i), static_cast<float>(i * i % 7), 0);
    return p;
}

// An independent reference for one cubic, reading the four points from first on. The caller passes
// t within 0 to 1, since nothing is clamped here. At t = 0.5 the weights are 1/8, 3/8, 3/8 and
// 1/8.
Vector3 CubicAt(const std::vector<Vector3>& p, int first, float t) {
    const float u = 1 - t;
    return u * u * u * p[first] + 3 * u * u * t * p[first + 1] + 3 * u * t * t * p[first + 2] +
           t * t * t * p[first + 3];
}

TEST(BezierFormulas, PointsClampTheirParameterAndOnlyTheQuadraticDerivativeDoesNot) {
    // The quadratic rows use the first three points and the cubic rows all four. For the cubic at
    // 0.5, x is (0 + 3 + 9 + 4) / 8 = 2 and y is (0 + 6 + 6 + 0) / 8 = 1.5. The quadratic
    // derivative at 2 is -2 x (1, 2) + 4 x (2, 0) = (6, -4), which clamping would have turned into
    // (4, 0).
    const Vector3 p0(0, 0), p1(1, 2), p2(3, 2), p3(4, 0);
    struct Row {
        const char* what;
        Vector3 actual;
        Vector3 expected;
    };
    const std::vector<Row> rows = {
        {"quadratic point at 0.5", Bezier::GetPoint(p0, p1, p2, 0.5f), {1.25f, 1.5f}},
        {"quadratic point below 0", Bezier::GetPoint(p0, p1, p2, -1), p0},
        {"quadratic point past 1", Bezier::GetPoint(p0, p1, p2, 2), p2},
        {"quadratic derivative at 0.5", Bezier::GetFirstDerivative(p0, p1, p2, 0.5f), {3, 2}},
        {"quadratic derivative at 2, unclamped",
         Bezier::GetFirstDerivative(p0, p1, p2, 2),
         {6, -4}},
        {"quadratic derivative at -1, unclamped",
         Bezier::GetFirstDerivative(p0, p1, p2, -1),
         {0, 8}},
        {"cubic point at 0.5", Bezier::GetPoint(p0, p1, p2, p3, 0.5f), {2, 1.5f}},
        {"cubic point below 0", Bezier::GetPoint(p0, p1, p2, p3, -3), p0},
        {"cubic point past 1", Bezier::GetPoint(p0, p1, p2, p3, 1.5f), p3},
        {"cubic derivative at 0.5", Bezier::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {4.5f, 0}},
        {"cubic derivative below 0 is the start's",
         Bezier::GetFirstDerivative(p0, p1, p2, p3, -1),
         {3, 6}},
        {"cubic derivative past 1 is the end's",
         Bezier::GetFirstDerivative(p0, p1, p2, p3, 2),
         {3, -6}},
    };
    for (const Row& r : rows) ExpectNear(r.actual, r.expected, r.what);
}

TEST(BezierSplineRead, TheParameterSpansAllCurvesAndPicksTheCurveItFallsOn) {
    engine::testing::Harness h;
    const std::vector<Vector3> p = ThreeCurves();
    BezierSpline* spline = MakeSpline(h, p);
    ASSERT_EQ(spline->CurveCount(), 3);
    ASSERT_EQ(spline->ControlPointCount(), 10);
    struct Row {
        float t;
        int first;    // the curve's first point
        float local;  // t within it
    };
    // t is multiplied by the three curves: 0.5 becomes 1.5, so curve 1 from point 3 at local 0.5.
    // At t = 1 the product is 3, which would name a fourth curve; the last curve at its end must
    // be used instead. Values outside 0 to 1 read as the nearer end.
    for (const Row& r : {Row{0, 0, 0}, Row{-0.3f, 0, 0}, Row{0.25f, 0, 0.75f}, Row{0.5f, 3, 0.5f},
                         Row{0.9999f, 6, 0.9997f}, Row{1, 6, 1}, Row{1.5f, 6, 1}}) {
        ExpectNear(spline->GetPoint(r.t), CubicAt(p, r.first, r.local),
                   "t = " + std::to_string(r.t));
    }
    // The velocity is per unit of the curve's own parameter, and odd in t.
    ExpectNear(spline->GetVelocity(0), 3 * (p[1] - p[0]));
    // The end velocity comes from the last handle and the last joint, so it would differ if t = 1
    // picked a wrong curve.
    ExpectNear(spline->GetVelocity(1), 3 * (p[9] - p[8]));
    ExpectNear(spline->GetVelocity(-0.4f), -1 * spline->GetVelocity(0.4f));
    EXPECT_NEAR(spline->GetDirection(0.4f).Magnitude(), 1, kTolerance);
    // Control points and modes are read in local terms; a joint shares its mode with its handles.
    spline->modes[1] = Mode::Mirrored;
    // Mode 1 belongs to joint 3 and therefore to handles 2 and 4. Point 5 is the handle of joint
    // 6, whose mode 2 is untouched.
    EXPECT_EQ(spline->GetControlPointMode(2), Mode::Mirrored);
    EXPECT_EQ(spline->GetControlPointMode(4), Mode::Mirrored);
    EXPECT_EQ(spline->GetControlPointMode(5), Mode::Free);
}

TEST(BezierSplineRead, TheObjectsTransformPlacesThePointsButDoesNotShiftTheVelocity) {
    engine::testing::Harness h;
    BezierSpline* spline = MakeSpline(h, {{1, 0}, {2, 0}, {3, 1}, {4, 1}});
    engine::Transform* t = spline->GetTransform();
    t->SetPosition({10, 5, 0});
    t->SetEulerAngles({0, 0, 90});
    t->SetLocalScale({2, 2, 2});
    // The stored point is unaffected by the transform. Read as a place it is scaled to (2, 0),
    // turned to (0, 2) and moved to (10, 7).
    ExpectNear(spline->GetControlPoint(0), {1, 0});  // local
    ExpectNear(spline->GetPoint(0), {10, 7});
    // The far end goes the same way: (4, 1) becomes (8, 2), then (-2, 8), then (8, 13).
    ExpectNear(spline->GetPoint(1), {8, 13});
    // 3 x (1, 0), scaled by 2 and turned by 90 degrees.
    ExpectNear(spline->GetVelocity(0), {0, 6});
    // Direction is the velocity at unit length, so the scale of 2 drops out.
    ExpectNear(spline->GetDirection(0), {0, 1});

    // A curve without length has no direction.
    BezierSpline* still = MakeSpline(h, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    // The zero velocity must come out as a zero vector, not as a division by a zero length.
    ExpectNear(still->GetDirection(0.5f), Vector3::Zero());
}

TEST(BezierSplineEdit, MovingAJointCarriesItsHandles) {
    // The end points (0, 0) and (6, 0) differ on purpose. In the loop rows this shows which end
    // was edited and which one received the copy.
    const std::vector<Vector3> p = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}};
    const Vector3 d(0.5f, 2);
    struct Row {
        const char* what;
        bool loop;
        int index;
        std::vector<Vector3> expected;
    };
    const std::vector<Row> rows = {
        {"inner joint", false, 3, {p[0], p[1], p[2] + d, p[3] + d, p[4] + d, p[5], p[6]}},
        {"first joint of an open spline",
         false,
         0,
         {p[0] + d, p[1] + d, p[2], p[3], p[4], p[5], p[6]}},
        {"last joint of an open spline",
         false,
         6,
         {p[0], p[1], p[2], p[3], p[4], p[5] + d, p[6] + d}},
        {"a handle moves alone", false, 2, {p[0], p[1], p[2] + d, p[3], p[4], p[5], p[6]}},
        {"first joint of a loop",
         true,
         0,
         {p[0] + d, p[1] + d, p[2], p[3], p[4], p[5] + d, p[0] + d}},
        {"last joint of a loop",
         true,
         6,
         {p[6] + d, p[1] + d, p[2], p[3], p[4], p[5] + d, p[6] + d}},
    };
    // A new harness and spline for each row keep one edit from leaking into the next. The modes
    // default to Free, so what moves here moves because of the joint and not because of a mode.
    for (const Row& r : rows) {
        engine::testing::Harness h;
        BezierSpline* spline = MakeSpline(h, p);
        spline->loop = r.loop;  // as scene data sets it, without the loop setter's copy
        // The point is read and written in local terms, so d arrives unchanged as the offset.
        spline->SetControlPoint(r.index, spline->GetControlPoint(r.index) + d);
        for (int i = 0; i < 7; ++i)
            ExpectNear(spline->points[i], r.expected[i],
                       std::string(r.what) + ", point " + std::to_string(i));
    }
}

TEST(BezierSplineEdit, AJointsModeCorrectsTheHandleAcrossFromTheEditedOne) {
    // Joint 3 at (3, 0) has handle 2 at distance sqrt(2) and handle 4 at distance 1. The unequal
    // lengths tell Aligned, which keeps the length of the corrected handle, from Mirrored, which
    // copies that of the edited one.
    const std::vector<Vector3> p = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, -1}, {6, 0}};
    struct Row {
        const char* what;
        Mode mode;
        int joint;         // whose mode is set
        int edited;        // the handle that is moved to (3, 2)
        int corrected;     // the point expected to change besides the edited one
        Vector3 expected;  // its new place
    };
    // Straight above joint 3 at distance 2, so a mirrored partner lands at (3, -2) and an aligned
    // one on the same line at its own old length.
    const Vector3 moved(3, 2);
    const std::vector<Row> rows = {
        // Handle 2 now points straight up from joint 3: handle 4 keeps its length 1, downwards.
        {"aligned, handle before the joint", Mode::Aligned, 1, 2, 4, {3, -1}},
        {"mirrored, handle before the joint", Mode::Mirrored, 1, 2, 4, {3, -2}},
        {"mirrored, handle after the joint", Mode::Mirrored, 1, 4, 2, {3, -2}},
        // Handle 2 lies sqrt(2) from joint 3.
        {"aligned, handle after the joint", Mode::Aligned, 1, 4, 2, {3, -std::sqrt(2.0f)}},
        {"free", Mode::Free, 1, 2, -1, {}},
        {"first joint of an open spline", Mode::Mirrored, 0, 1, -1, {}},
        {"last joint of an open spline", Mode::Mirrored, 2, 5, -1, {}},
    };
    for (const Row& r : rows) {
        engine::testing::Harness h;
        BezierSpline* spline = MakeSpline(h, p);
        // Written to the array and not through SetControlPointMode, which would already correct a
        // handle before the edit under test.
        spline->modes[r.joint] = r.mode;
        spline->SetControlPoint(r.edited, moved);
        for (int i = 0; i < 7; ++i) {
            // The edited point takes the new place, the corrected one its row's value, and the
            // rest must stay put. A corrected index of -1 matches no point, so such a row demands
            // that nothing else moved.
            const Vector3 expected = i == r.edited ? moved : i == r.corrected ? r.expected : p[i];
            ExpectNear(spline->points[i], expected,
                       std::string(r.what) + ", point " + std::to_string(i));
        }
    }

    // Setting a mode enforces it at once, from the side of the index given.
    engine::testing::Harness h;
    BezierSpline* spline = MakeSpline(h, p);
    // Index 4 is the side that stays. Its opposite becomes 2 x (3, 0) - (4, 0) = (2, 0), although
    // point 2 started at (2, 1).
    spline->SetControlPointMode(4, Mode::Mirrored);
    EXPECT_EQ(spline->modes[1], Mode::Mirrored);
    ExpectNear(spline->points[2], {2, 0});
    ExpectNear(spline->points[4], {4, 0});
}

TEST(BezierSplineEdit, LoopAddCurveAndResetKeepTheInvariants) {
    engine::testing::Harness h;
    BezierSpline* spline = MakeSpline(h, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}},
                                      {Mode::Mirrored, Mode::Free, Mode::Aligned});
    // Turning the loop on closes it and mirrors joint 0 across the seam.
    spline->SetLoop(true);
    EXPECT_TRUE(spline->Loop());
    // The last point takes the place of the first, not the other way round, and the same holds for
    // the mode of the last joint.
    ExpectNear(spline->points[6], {0, 0});
    EXPECT_EQ(spline->modes[2], Mode::Mirrored);
    ExpectNear(spline->points[1], {-5, 1});  // the mirror of point 5 about point 0
    // Modes of the seam stay equal.
    spline->SetControlPointMode(6, Mode::Free);
    // The seam is one joint stored twice, as points 0 and 6. A mode set through either index has
    // to reach both entries, or the two sides would follow different rules.
    EXPECT_EQ(spline->modes[0], Mode::Free);
    spline->SetControlPointMode(0, Mode::Aligned);
    EXPECT_EQ(spline->modes[2], Mode::Aligned);

    // A new curve starts from the closed end; the former end joint (aligned) turns the first new
    // handle against the one before it, keeping its length 1; then the loop is closed again.
    spline->AddCurve();
    ASSERT_EQ(spline->ControlPointCount(), 10);
    ASSERT_EQ(spline->modes.Length(), 4);
    // The curve is first added straight on from (0, 0), which puts point 7 at (1, 0). The handle
    // before the joint is at (5, -1), so the opposite direction is (-5, 1), and dividing by its
    // length sqrt(26) leaves a handle of length 1.
    ExpectNear(spline->points[7], Vector3(-5, 1) / std::sqrt(26.0f));
    ExpectNear(spline->points[8], {2, 0});
    // The added end would lie at (3, 0); closing the loop again pulls it onto point 0.
    ExpectNear(spline->points[9], spline->points[0]);
    EXPECT_EQ(spline->modes[3], spline->modes[0]);
    // Point 8 at (2, 0) is now the handle before the seam. Point 1 turns to the opposite side and
    // keeps the length sqrt(26) it had at (-5, 1).
    ExpectNear(spline->points[1], {-std::sqrt(26.0f), 0});  // joint 0 aligned against point 8

    // Reset keeps the loop flag.
    spline->Reset();
    EXPECT_TRUE(spline->Loop());
    ASSERT_EQ(spline->ControlPointCount(), 4);
    // The default curve runs straight from (1, 0) to (4, 0). Its ends stay apart even with the
    // loop flag on, as Reset does not close it.
    for (int i = 0; i < 4; ++i) ExpectNear(spline->points[i], {i + 1.0f, 0});
    EXPECT_EQ(spline->modes.Items(), (std::vector<Mode>{Mode::Free, Mode::Free}));
    // An open spline grows by straight unit steps.
    spline->SetLoop(false);
    // The last joint's mode is set before the curve is added because the new end joint inherits
    // it. The alignment moves nothing here, as the old and new handles already lie on one line.
    spline->modes[1] = Mode::Aligned;
    spline->AddCurve();
    ExpectNear(spline->points[4], {5, 0});
    ExpectNear(spline->points[6], {7, 0});
    EXPECT_EQ(spline->modes[2], Mode::Aligned);

    // A new spline holds the same default curve.
    auto* fresh = h.Create("Fresh")->AddComponent<BezierSpline>();
    // No call to Reset is needed after AddComponent for the default points to be there.
    EXPECT_EQ(fresh->ControlPointCount(), 4);
    ExpectNear(fresh->GetPoint(1), {4, 0});
}

TEST(BezierSplineData, TooFewPointsReadAsTheObjectsPlaceAndEditsAreSkipped) {
    engine::testing::Harness h;
    // The modes are given explicitly because the default would be sized from CurveCount, which
    // three points do not make meaningful.
    BezierSpline* spline = MakeSpline(h, {{0, 0}, {1, 1}, {2, 2}}, {Mode::Free, Mode::Free});
    spline->GetTransform()->SetPosition({3, 4, 0});
    ExpectNear(spline->GetPoint(0.5f), {3, 4});
    ExpectNear(spline->GetVelocity(0.5f), Vector3::Zero());
    ExpectNear(spline->GetDirection(1), Vector3::Zero());
    // Three reads came before this, so the count of one also shows that the message is not
    // repeated for each read.
    EXPECT_EQ(h.Log().Count("BezierSpline: Spline holds 3 points; a spline needs at least four"),
              1);
    spline->SetControlPoint(0, {9, 9});
    // The edit is dropped as a whole: the point keeps its old value, not a half-applied one.
    ExpectNear(spline->points[0], {0, 0});
    EXPECT_TRUE(
        h.Log().Contains("BezierSpline: Spline holds 3 points and 2 modes, which do not "
                         "make a spline; SetControlPoint is skipped"));
    // A mode entry the data lacks reads as Free.
    BezierSpline* shortModes = MakeSpline(h, ThreeCurves(), {Mode::Aligned});
    // Point 9 is the fourth joint and needs mode 3, but the list ends after one entry.
    EXPECT_EQ(shortModes->GetControlPointMode(9), Mode::Free);
    EXPECT_TRUE(
        h.Log().Contains("BezierSpline: Spline has no mode for point 9; it counts as Free"));
}

TEST(BezierCurveRead, OneCurveInItsObjectsSpace) {
    engine::testing::Harness h;
    auto* curve = h.Create("Curve")->AddComponent<game::BezierCurve>();
    curve->points.Items() = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    curve->GetTransform()->SetPosition({1, 1, 0});
    curve->GetTransform()->SetLocalScale({2, 1, 1});
    // The local point is (2, 1.5), as in the formula test. Scaling x by 2 gives (4, 1.5) and the
    // offset (1, 1) gives (5, 2.5).
    ExpectNear(curve->GetPoint(0.5f), {5, 2.5f});
    ExpectNear(curve->GetPoint(-1), {1, 1});
    // Three times the first leg (1, 2) is (3, 6), and the scale doubles x to 6. The object's
    // position does not enter.
    ExpectNear(curve->GetVelocity(0), {6, 6});
    ExpectNear(curve->GetVelocity(-1), {6, 6});  // no sign rule: t is clamped
    ExpectNear(curve->GetDirection(0.5f), {1, 0});
    curve->Reset();
    ExpectNear(curve->GetPoint(1), {9, 1});  // (4, 0) scaled and moved
}

// A decorator whose items are three live objects; it places its copies when it comes alive.
struct Decorated {
    engine::testing::Harness h;
    BezierSpline* spline = nullptr;
    game::SplineDecorator* decorator = nullptr;

    Decorated(bool loop, int frequency, bool lookForward) {
        // A straight line with evenly spaced points makes the place linear in t: x is 3t, at a
        // height of 1 after the spline is moved.
        spline = MakeSpline(h, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        spline->GetTransform()->SetPosition({0, 1, 0});
        spline->loop = loop;
        GameObject* host = h.Create("Decorator");
        // The decorator places its copies once it comes alive, so the spline, the frequency and
        // the items must be in place before the host is switched on at the end.
        host->SetActive(false);
        // The host stands away from the spline. Copies placed relative to it instead of in world
        // space would be 5 units off.
        host->GetTransform()->SetPosition({-5, 0, 0});
        decorator = host->AddComponent<game::SplineDecorator>();
        decorator->spline = spline;
        decorator->frequency = frequency;
        decorator->lookForward = lookForward;
        for (const char* name : {"Lamp", "Post", "Flag"}) {
            GameObject* item = h.Create(name);
            // The originals are far from the curve, so a copy that was made but not placed is easy
            // to tell.
            item->GetTransform()->SetPosition({50, 50, 0});
            decorator->items.Items().push_back(item->GetTransform());
        }
        host->SetActive(true);
    }
    engine::Transform* Host() const { return decorator->GetTransform(); }
};

TEST(SplineDecoratorPlacement, CopiesGoEvenlyAlongTheSplineAsChildren) {
    struct Row {
        bool loop;
        std::vector<float> ts;
    };
    // Three items at frequency 2 make six copies. On an open spline the step is 1 / (6 - 1) = 0.2
    // and the last copy sits on the end. On a loop it is 1/6, because a copy at t = 1 would share
    // the seam with the one at t = 0.
    for (const Row& r : {Row{false, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}},
                         Row{true, {0, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f}}}) {
        Decorated d(r.loop, 2, false);
        ASSERT_EQ(d.Host()->ChildCount(), 6) << "loop " << r.loop;
        for (int i = 0; i < 6; ++i) {
            engine::Transform* copy = d.Host()->GetChild(i);
            ExpectNear(copy->Position(), d.spline->GetPoint(r.ts[i]), "copy " + std::to_string(i));
            // The items are used in turn, so copies 0 and 3 are both lamps. The check is on the
            // start of the name, which leaves room for a suffix on a copy.
            EXPECT_TRUE(copy->Name().starts_with(i % 3 == 0   ? "Lamp"
                                                 : i % 3 == 1 ? "Post"
                                                              : "Flag"))
                << copy->Name();
        }
    }
    // Looking forward turns each copy's forward axis along the spline.
    Decorated facing(false, 1, true);
    ASSERT_EQ(facing.Host()->ChildCount(), 3);
    // The spline runs along +x, so the middle copy at t = 0.5 has to face that way.
    ExpectNear(facing.Host()->GetChild(1)->Forward(), {1, 0, 0});
    // Nothing to repeat: no copies.
    Decorated none(false, 0, false);
    // Zero copies must not reach the step calculation, which divides by their number.
    EXPECT_EQ(none.Host()->ChildCount(), 0);
}

}  // namespace
