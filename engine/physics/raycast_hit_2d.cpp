/*
 * Both lookups resolve the collider handle anew at each call and give null when it yields none.
 */
#include "engine/physics/raycast_hit_2d.hpp"

#include "engine/physics/collider_2d.hpp"

namespace engine {

Transform* RaycastHit2D::GetTransform() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? c->GetTransform() : nullptr;
}

Rigidbody2D* RaycastHit2D::GetRigidbody() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? c->AttachedRigidbody() : nullptr;
}

}  // namespace engine
