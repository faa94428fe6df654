#pragma once

#include <limits>

#include "engine/core/math.hpp"

namespace engine {

// Scalar and vector helpers in single precision. Angles in degrees.
struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // +1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // t is clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, in [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // current moved by at most maxDelta towards target, never past it.
    static float MoveTowards(float current, float target, float maxDelta);
    // Equal within a millionth of the larger magnitude.
    static bool Approximately(float a, float b);
    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bouncing between 0 and length.
    static float PingPong(float t, float length);
    // The shortest turn from current to target, in [-180, 180].
    static float DeltaAngle(float current, float target);
    // Lerp along the shortest turn; t is clamped to [0, 1].
    static float LerpAngle(float a, float b, float t);

    // Critically damped approach to target, reaching it in about smoothTime seconds (at least
    // 0.0001). velocity (units per second) is held by the caller between calls; deltaTime is the
    // step in seconds. maxSpeed (units per second) limits the offset current - target to
    // maxSpeed * smoothTime (vectors: in length); the step then damps towards the point that far
    // from current, so a limit slows the approach instead of moving current next to the target
    // at once. A step that would pass the target stops on it with velocity 0.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity);
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Infinity);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Infinity);

    // Vectors. Lerp clamps t to [0, 1]; MoveTowards never passes target.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle in [0, 180]; 0 when either vector is shorter than kVectorEpsilon.
    static float Angle(Vector2 from, Vector2 to);
    static float Angle(Vector3 from, Vector3 to);
    // Angle(from, to), positive when to lies counterclockwise of from.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // v projected onto the line along onNormal; zero for a zero onNormal.
    static Vector2 Project(Vector2 v, Vector2 onNormal);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // direction mirrored off the surface with the given (unit) normal.
    static Vector2 Reflect(Vector2 direction, Vector2 normal);
    static Vector3 Reflect(Vector3 direction, Vector3 normal);

    // Rotations, along the shorter way round; t is clamped to [0, 1].
    // Lerp interpolates the components and normalises; Slerp keeps a constant angular speed.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // from turned towards to by at most maxDegreesDelta, never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

}  // namespace engine
