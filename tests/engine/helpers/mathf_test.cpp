/*
 * Pins down the numeric conventions of the Mathf helpers: scalars first, then damping, vectors and
 * rotations. The edge cases matter most here: interpolation factors outside 0 to 1, zero-length
 * input, equal ends and steps that would overshoot. The damping tests feed the velocity written by
 * one call back into the next, as a caller has to do from frame to frame.
 */
#include "engine/core/mathf.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MathfTest, ScalarConventions) {
    // Zero counts as positive, so the sign is never 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // With equal ends the fraction would divide by zero; the answer is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.4f), 0.4f);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.4f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 5.0f), -1.0f);
    // In float this sum is the next value above 1, about 1.00000012, so an exact comparison would
    // fail.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The result stays in the range from 0 up to the length for negative input too: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
    // The value climbs to 2 and turns back, so 3 gives 1. A full round trip is 4 long, so 4.5
    // gives 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // The result is not wrapped into one turn: 350 plus half of the 20 degree difference is 360. A
    // factor of 2 is clamped to 1, which gives 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);
}

TEST(MathfTest, SmoothDampFollowsTheDampingFormula) {
    // Worked by hand: omega = 2, x = 0.2, k = 1 / 1.22108, t = -2.
    float velocity = 0;
    // The change is 0 - 10 = -10, so the result is 10 + (-10 - 2) * k = 0.172634. The new velocity
    // is (0 - 2 * -2) * k = 3.275789, written back through the argument.
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f), 0.172634f, 1e-5f);
    EXPECT_NEAR(velocity, 3.275789f, 1e-5f);

    // The vectors damp the same along an axis.
    Vector3 v3;
    Vector3 r3 = Mathf::SmoothDamp(Vector3::Zero(), Vector3(0, 0, 10), v3, 1.0f, 0.1f);
    EXPECT_NEAR(r3.z, 0.172634f, 1e-5f);
    EXPECT_NEAR(v3.z, 3.275789f, 1e-5f);
    Vector2 v2;
    // The same distance travelled downwards, so the step and the velocity are mirrored.
    Vector2 r2 = Mathf::SmoothDamp(Vector2(10, 0), Vector2::Zero(), v2, 1.0f, 0.1f);
    EXPECT_NEAR(r2.x, 10.0f - 0.172634f, 1e-5f);
    EXPECT_NEAR(v2.x, -3.275789f, 1e-5f);
}

TEST(MathfTest, SmoothDampNeverPassesTheTarget) {
    float current = 0, velocity = 0;
    for (int i = 0; i < 500; ++i) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, 0.02f);
        ASSERT_LE(current, 10.0f);
    }
    EXPECT_NEAR(current, 10.0f, 1e-4f);

    // A step that would overshoot stops on the target and drops the velocity.
    velocity = 100;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, velocity, 0.3f, 0.02f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    Vector2 v2{100, 100};
    EXPECT_EQ(Mathf::SmoothDamp(Vector2(9.9f, 9.9f), Vector2(10, 10), v2, 0.3f, 0.02f),
              Vector2(10, 10));
    EXPECT_EQ(v2, Vector2::Zero());

    // No smoothing time: damped with the smallest allowed time, nearly there in one step.
    velocity = 0;
    float snapped = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.0f, 0.02f);
    EXPECT_NEAR(snapped, 1.0f, 1e-4f);
    EXPECT_LE(snapped, 1.0f);
}

TEST(MathfTest, SmoothDampSpeedLimitSlowsTheApproachWithoutJumps) {
    float current = 0, velocity = 0;
    Vector3 current3, velocity3;
    for (int i = 0; i < 300; ++i) {
        float next = Mathf::SmoothDamp(current, 100.0f, velocity, 1.0f, 0.1f, 2.0f);
        ASSERT_GT(next, current);
        // A limit of 2 units per second allows at most 0.2 in a step of 0.1.
        ASSERT_LE(next - current, 2.0f * 0.1f);
        current = next;
        Vector3 next3 =
            Mathf::SmoothDamp(current3, Vector3(60, 80, 0), velocity3, 1.0f, 0.1f, 2.0f);
        // The limit holds for the length of the move, not for each component. The target (60, 80,
        // 0) is 100 away, like the scalar one; the small slack absorbs rounding in the distance.
        ASSERT_LE(Vector3::Distance(next3, current3), 2.0f * 0.1f + 1e-5f);
        current3 = next3;
    }
    // 300 steps of at most 0.2 cover no more than 60, so passing 50 shows that the approach keeps
    // close to the limit.
    EXPECT_GT(current, 50.0f);
}

TEST(MathfTest, VectorHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Angle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Mathf::Angle(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180.0f);
    EXPECT_EQ(Mathf::Angle(Vector2(3, 4), Vector2(3, 4)), 0.0f);
    // A zero vector has no direction; the angle is defined as 0 rather than NaN.
    EXPECT_EQ(Mathf::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
    EXPECT_EQ(Mathf::Angle(Vector3(0, 0.000001f, 0), Vector3::Up()), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    // Counterclockwise is positive, so swapping the arguments flips the sign.
    EXPECT_FLOAT_EQ(Mathf::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
    EXPECT_FLOAT_EQ(Mathf::SignedAngle(Vector2::Right(), Vector2(-1, 0)), 180.0f);

    EXPECT_EQ(Mathf::Lerp(Vector2(0, 0), Vector2(2, 4), 2.0f), Vector2(2, 4));
    EXPECT_EQ(Mathf::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    // The distance is 5, so a step of 2.5 lands halfway.
    EXPECT_EQ(Mathf::MoveTowards(Vector2(0, 0), Vector2(3, 4), 2.5f), Vector2(1.5f, 2.0f));
    EXPECT_EQ(Mathf::MoveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 9.0f), Vector3(3, 4, 0));
    EXPECT_EQ(Mathf::ClampMagnitude(Vector2(3, 4), 1.0f), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Mathf::ClampMagnitude(Vector3(0.3f, 0.4f, 0), 1.0f), Vector3(0.3f, 0.4f, 0));
    EXPECT_EQ(Mathf::Project(Vector3(2, 3, 4), Vector3(0, 5, 0)), Vector3(0, 3, 0));
    // Projecting onto a zero vector would divide by its squared length, so the result is zero.
    EXPECT_EQ(Mathf::Project(Vector3(2, 3, 4), Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Mathf::Project(Vector2(2, 3), Vector2(2, 0)), Vector2(2, 0));
    EXPECT_EQ(Mathf::Reflect(Vector2(1, -1), Vector2::Up()), Vector2(1, 1));
    EXPECT_EQ(Mathf::Reflect(Vector3(1, -1, 2), Vector3::Up()), Vector3(1, 1, 2));
}

TEST(MathfTest, RotationsTakeTheShortWay) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 0, 90);
    EXPECT_NEAR(Mathf::Slerp(a, b, 0.5f).EulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(Mathf::Lerp(a, b, 0.5f).EulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(Mathf::Slerp(a, b, 3.0f), b);
    // The same rotation with all signs flipped still takes the short way.
    Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    // Compared by angle, because a quaternion and its negation are the same rotation with
    // different components.
    EXPECT_NEAR(Quaternion::Angle(Mathf::Slerp(a, flipped, 0.5f), Quaternion::Euler(0, 0, 45)),
                0.0f, 1e-2f);

    EXPECT_NEAR(Quaternion::Angle(a, Mathf::RotateTowards(a, b, 30.0f)), 30.0f, 1e-2f);
    // The rotations are 90 degrees apart, so a step of 120 stops exactly on the target.
    EXPECT_EQ(Mathf::RotateTowards(a, b, 120.0f), b);
}

}  // namespace
}  // namespace engine
