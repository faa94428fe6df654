#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

class b2Joint;
class b2Body;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

// Pins the rigid body of its object to `connectedBody` at `anchor` (object-local), letting them
// turn freely about that point (scene class "Engine.HingeJoint2D"; fields "connectedBody",
// "anchor", "enableCollision"). The joint exists while the component is enabled and both bodies
// are simulated in the world; it is made again at the next physics step when either body comes
// back, with the anchor's current world point as the pivot of both.
class HingeJoint2D final : public Component {
    ENGINE_CLASS(HingeJoint2D)
  public:
    HingeJoint2D() = default;
    ~HingeJoint2D() override;

    Rigidbody2D* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    Vector2 Anchor() const { return anchor_; }
    void SetAnchor(Vector2 anchor);
    // Whether the two bodies still collide with each other.
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // Whether the simulation holds the joint now.
    bool IsConnected() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld2D;

    Handle<Rigidbody2D> connectedBody_;
    Vector2 anchor_;
    bool enableCollision_ = false;

    // Kept by the physics world while registered.
    PhysicsWorld2D* world_ = nullptr;
    bool registered_ = false;
    b2Joint* joint_ = nullptr;
    b2Body* bodyA_ = nullptr;
    b2Body* bodyB_ = nullptr;
};

}  // namespace engine
