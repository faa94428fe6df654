#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// The result of a 2D ray cast. A miss is the empty hit: no collider, point (0, 0), normal (0, 0),
// distance and fraction 0. A ray that starts inside a collider hits it at fraction 0, with the
// point at the origin and the normal against the ray.
struct RaycastHit2D {
    Handle<Collider2D> collider;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    // Distance over the ray's length (for an unlimited ray, over Physics2D::kMaxRayLength).
    float fraction = 0;

    explicit operator bool() const { return collider.Get() != nullptr; }
    // The hit collider's transform and body, or null.
    Transform* GetTransform() const;
    Rigidbody2D* GetRigidbody() const;
};

}  // namespace engine
