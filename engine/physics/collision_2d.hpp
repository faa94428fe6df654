#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One point of a touching contact, in world space. The normal points from the other collider
// towards the receiving one (a body landing on the ground gets (0, 1)).
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
    // Negative while the shapes overlap.
    float separation = 0;
};

// What a collision callback receives. As in the usual 2D engines, `collider` and `rigidbody` are
// the other side's, `otherCollider` and `otherRigidbody` the receiver's own.
struct Collision2D {
    Handle<Collider2D> collider;
    Handle<Collider2D> otherCollider;
    Handle<Rigidbody2D> rigidbody;
    Handle<Rigidbody2D> otherRigidbody;
    // Empty in an exit callback.
    std::vector<ContactPoint2D> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint2D& GetContact(int index) const {
        return contacts.at(static_cast<std::size_t>(index));
    }
    // The other side's object and transform, or null.
    GameObject* GetGameObject() const;
    Transform* GetTransform() const;
};

}  // namespace engine
