#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A 2D rigid body on its object; the colliders of the object and of its descendants (down to
// the next body) move with it.
//
// Placement: the body follows its transform when game code moves the transform (read before
// every physics step and every query); after a step the simulation writes moved bodies back
// to their transforms (x, y and the rotation about z; z is kept).
//
// Forces: a force in Force mode acts over the next physics step, so applied once it changes the
// velocity by F / mass x the fixed step; Impulse mode changes the velocity at once by F / mass.
// A body that is not simulated, like a disabled one, takes part in nothing (no contacts,
// triggers or queries) and keeps its velocity for when it is simulated again.
class Rigidbody2D final : public Component {
    ENGINE_CLASS(Rigidbody2D)
  public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic);
    bool Simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular damping.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // The body's world position and rotation (degrees); setting moves body and transform at once.
    Vector2 Position() const;
    void SetPosition(Vector2 position);
    float Rotation() const;
    void SetRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint,
                            ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Whether a collider of this body touched `collider` in the last physics step (trigger
    // overlaps included).
    bool IsTouching(const Collider2D* collider) const;
    bool IsAwake() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld2D;
    void ApplyMass();
    void CatchUp() const;
    bool CheckFinite(Vector2 v, const char* what) const;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 velocity_;  // kept while there is no simulated body
    float angularVelocity_ = 0;

    // Kept by the physics world while registered.
    PhysicsWorld2D* world_ = nullptr;
    bool registered_ = false;
    std::size_t index_ = 0;
    const Transform* watched_ = nullptr;  // the transform marked for it (identity only)
    b2Body* body_ = nullptr;
    Vector2 syncedPosition_;
    float syncedAngle_ = 0;  // radians
    std::uint64_t syncStamp_ = 0;
    // The colliders of this object, as of its components' stamp.
    std::uint64_t ownCollidersStamp_ = 0;
    std::vector<Collider2D*> ownColliders_;
};

}  // namespace engine
