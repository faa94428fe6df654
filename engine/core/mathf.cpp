/*
 * Single-precision maths for motion and rotation: wrapping, damping, projection, angles and
 * quaternion blending. The Vector2 and Vector3 overloads forward to templates in the unnamed
 * namespace, so a change there reaches both types. No state is kept between calls; the velocity of
 * SmoothDamp travels through the caller's reference, so the same variable has to be passed on each
 * step.
 */
#include "engine/core/mathf.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct DampStep {
    float omega, k;
};

DampStep DampFactors(float smoothTime, float deltaTime) {
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

template <typename V>
V ClampLength(V v, float maxLength) {
    // Squares are compared so that the root is taken only for a vector that is too long. An
    // infinite maxLength has an infinite square and leaves v unchanged.
    float sqr = v.SqrMagnitude();
    if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
    return v;
}

template <typename V>
V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    auto [omega, k] = DampFactors(smoothTime, deltaTime);
    V offset = ClampLength(current - target, maxSpeed * smoothTime);
    // With the offset limited, damp towards the point that far from current, not to the target.
    V goal = current - offset;
    V t = (velocity + offset * omega) * deltaTime;
    velocity = (velocity - t * omega) * k;
    V result = goal + (offset + t) * k;
    // A positive dot product means that result lies beyond target as seen from current.
    if (V::Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = V::Zero();
    }
    return result;
}

template <typename V>
V MoveTowardsVector(V current, V target, float maxDistanceDelta) {
    V toTarget = target - current;
    float distance = toTarget.Magnitude();
    // The zero test matters for a negative maxDistanceDelta, where the first test fails and the
    // division below would be by zero.
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + toTarget * (maxDistanceDelta / distance);
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4) on (2, 0) gives
// 6 / 4 = 1.5 and so (3, 0).
template <typename V>
V ProjectVector(V v, V onNormal) {
    float sqr = V::Dot(onNormal, onNormal);
    if (sqr < std::numeric_limits<float>::min()) return V::Zero();
    return onNormal * (V::Dot(v, onNormal) / sqr);
}

Quaternion Scaled(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Added(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Expects unit quaternions, whose dot product is the cosine of theta. t is not clamped here;
// callers limit it.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Quaternion::Dot(a, b);
    // b and -b are the same rotation; flipping the sign picks the shorter arc.
    if (dot < 0.0f) {
        b = Scaled(b, -1.0f);
        dot = -dot;
    }
    // For nearly equal rotations sinTheta approaches zero, so a normalised linear blend replaces
    // the division by it.
    if (dot > 0.9995f) return Added(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
    float theta = std::acos(std::min(dot, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Added(Scaled(a, wa), Scaled(b, wb)).Normalized();
}

}  // namespace

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::InverseLerp(float a, float b, float value) {
    // Avoids 0 / 0. Reversed bounds work: a = 10, b = 0, value = 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance scales with the inputs: around 1000 it is 0.001. The tiny floor lets two zeros
    // pass the strict comparison.
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <
           std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

float Mathf::Repeat(float t, float length) {
    // floor also wraps negative input upwards: -30 with length 360 gives 330. The clamp holds
    // rounding error within the bounds.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    // One period is there and back: t = 5 with length 3 stays 5 in a period of 6, then gives 3 - 2
    // = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The sum is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    auto [omega, k] = DampFactors(smoothTime, deltaTime);
    float maxOffset = maxSpeed * smoothTime;
    // From 0 to 10 at rest, with smoothTime 0.5, deltaTime 0.1 and no speed limit, offset is -10
    // and t is -4, which gives a result of about 0.62 and a velocity of about 10.7.
    float offset = Clamp(current - target, -maxOffset, maxOffset);
    // With the offset limited, damp towards the point that far from current, not to the target.
    float goal = current - offset;
    float t = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * t) * k;
    float result = goal + (offset + t) * k;
    // Rising towards target, this holds once result is above it; falling, once result is at or
    // below it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

Vector2 Mathf::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 Mathf::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector2 Mathf::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector3 Mathf::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    return MoveTowardsVector(current, target, maxDistanceDelta);
}

float Mathf::Angle(Vector2 from, Vector2 to) {
    return Angle(Vector3(from), Vector3(to));
}

float Mathf::Angle(Vector3 from, Vector3 to) {
    if (from.Magnitude() < kVectorEpsilon || to.Magnitude() < kVectorEpsilon) return 0.0f;
    // atan2 keeps small angles exact where acos of the dot product would not.
    float cross = Vector3::Cross(from, to).Magnitude();
    return std::atan2(cross, Vector3::Dot(from, to)) * kRad2Deg;
}

float Mathf::SignedAngle(Vector2 from, Vector2 to) {
    // Sign gives +1 for zero, so exactly opposite vectors yield +180.
    return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
}

Vector2 Mathf::ClampMagnitude(Vector2 v, float maxLength) {
    return ClampLength(v, maxLength);
}
Vector3 Mathf::ClampMagnitude(Vector3 v, float maxLength) {
    return ClampLength(v, maxLength);
}

Vector2 Mathf::Project(Vector2 v, Vector2 onNormal) {
    return ProjectVector(v, onNormal);
}
Vector3 Mathf::Project(Vector3 v, Vector3 onNormal) {
    return ProjectVector(v, onNormal);
}

Vector2 Mathf::Reflect(Vector2 direction, Vector2 normal) {
    // (1, -1) off the normal (0, 1) has dot product -1, so twice the normal is added, giving (1,
    // 1).
    return direction + normal * (-2.0f * Vector2::Dot(normal, direction));
}

Vector3 Mathf::Reflect(Vector3 direction, Vector3 normal) {
    return direction + normal * (-2.0f * Vector3::Dot(normal, direction));
}

Quaternion Mathf::Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    if (Quaternion::Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
    return Added(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
}

Quaternion Mathf::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Mathf::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Quaternion::Angle(from, to);
    // Equal rotations would otherwise divide by zero below. With 90 degrees to go and a limit of
    // 30, t is one third.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
