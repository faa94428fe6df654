/*
 * Reaches the other side's object and transform through its collider handle, so both are null once
 * that handle yields no collider.
 */
#include "engine/physics/collision_2d.hpp"

#include "engine/physics/collider_2d.hpp"

namespace engine {

GameObject* Collision2D::GetGameObject() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? c->GetGameObject() : nullptr;
}

Transform* Collision2D::GetTransform() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? c->GetTransform() : nullptr;
}

}  // namespace engine
