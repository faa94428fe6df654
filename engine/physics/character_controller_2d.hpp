#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/contact_listener_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"

namespace engine {

class BoxCollider2D;
class Rigidbody2D;

// What the last move ran into.
struct CharacterCollisionState2D {
    bool right = false;
    bool left = false;
    bool above = false;
    bool below = false;
    bool becameGroundedThisFrame = false;
    bool wasGroundedLastFrame = false;
    bool movingDownSlope = false;
    // Degrees, positive when the ground rises towards +x; 0 in the air.
    float slopeAngle = 0;

    bool HasCollision() const { return below || right || left || above; }
};

// The ray-cast character controller: moves its object by a displacement, at once, inside the
// call, against the colliders of its masks, using the box collider on its object (added when
// missing) on a kinematic body (added when missing; a body of another type is made kinematic).
//
// A move casts rays from the box's edges, set in by the skin width: horizontal rays first, then
// vertical rays from where the horizontal move ends. Only non-trigger colliders block, and never
// those of its own body. Layers of the platform mask are solid from every side; layers of the
// one-way mask only for a downward move whose rays start above them (so the controller jumps up
// through them, lands on them, and falls through once one-way platforms are ignored for a move).
// The box stops a hair (0.001) short of what it runs into, so probes cast along a surface from
// the box's edge do not start inside it.
//
// Slopes: walking into ground no steeper than the slope limit climbs it (the move keeps its
// horizontal speed), unless the move rises faster than the slope; after a grounded move,
// downhill moves follow the ground down to the slope limit instead of leaving it. Steeper
// ground stops the move like a wall.
//
// Results: grounded (ran into ground below), the ground's slope angle and transform
// (`GroundedTo`, null in the air), and the velocity: the displacement made divided by the step
// duration (Time::DeltaTime: the fixed step inside physics callbacks, else the frame time),
// except that the climb of a slope adds no upward velocity (a climb that carried on upwards
// would launch the controller off the slope's top). Grounded, GroundedTo and the velocity may
// be written; they hold until the next move recomputes them.
//
// Events: `onControllerCollidedEvent` fires inside Move, after the move is complete, once per
// collider it ran into, in the order found. The trigger enter/stay/exit callbacks of its object
// are raised as the trigger events. A Move from inside any of these handlers is safe.
class CharacterController2D final : public Component, public ContactListener2D {
    ENGINE_CLASS(CharacterController2D)
  public:
    // How far WarpToGrounded looks for ground.
    static constexpr float kWarpDistance = 100.0f;

    CharacterController2D();

    Event<const RaycastHit2D&> onControllerCollidedEvent;
    Event<Collider2D*> onTriggerEnterEvent;
    Event<Collider2D*> onTriggerStayEvent;
    Event<Collider2D*> onTriggerExitEvent;

    void Move(Vector3 deltaMovement);
    // Moves straight down onto the first ground of its masks within kWarpDistance, grounded
    // and with zero velocity; without ground there it stays where it is and logs.
    void WarpToGrounded();

    bool IsGrounded() const { return state_.below; }
    void SetGrounded(bool grounded) { state_.below = grounded; }
    float SlopeAngle() const { return state_.slopeAngle; }
    Vector3 Velocity() const { return velocity_; }
    void SetVelocity(Vector3 velocity) { velocity_ = velocity; }
    Transform* GroundedTo() const { return groundedTo_.Get(); }
    void SetGroundedTo(Transform* ground) { groundedTo_ = ground; }
    const CharacterCollisionState2D& CollisionState() const { return state_; }

    LayerMask PlatformMask() const { return platformMask_; }
    void SetPlatformMask(LayerMask mask) { platformMask_ = mask; }
    LayerMask OneWayPlatformMask() const { return oneWayPlatformMask_; }
    void SetOneWayPlatformMask(LayerMask mask) { oneWayPlatformMask_ = mask; }
    // Applies to the next move only.
    bool IgnoreOneWayPlatformsThisFrame() const { return ignoreOneWayPlatformsThisFrame_; }
    void SetIgnoreOneWayPlatformsThisFrame(bool ignore) {
        ignoreOneWayPlatformsThisFrame_ = ignore;
    }
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width);

    BoxCollider2D* GetBoxCollider() const;
    Rigidbody2D* GetRigidbody() const;

    void Awake() override;

    // Only the trigger events it raises, and only those with handlers.
    std::uint8_t ContactCallbacksInUse() const override {
        return static_cast<std::uint8_t>((onTriggerEnterEvent.NoHandlers() ? 0 : 1) |
                                         (onTriggerStayEvent.NoHandlers() ? 0 : 2) |
                                         (onTriggerExitEvent.NoHandlers() ? 0 : 4));
    }
    void OnTriggerEnter2D(Collider2D* other) override { onTriggerEnterEvent.Raise(other); }
    void OnTriggerStay2D(Collider2D* other) override { onTriggerStayEvent.Raise(other); }
    void OnTriggerExit2D(Collider2D* other) override { onTriggerExitEvent.Raise(other); }

  private:
    struct Frame;
    bool Prepare(Frame& f);
    // A ray against the masks; one-way colliders count when `oneWay` and, for downward rays,
    // only when the box's bottom starts above them (hit at least `oneWayMinDistance` away).
    bool Cast(const Frame& f, Vector2 origin, Vector2 direction, float length, bool oneWay,
              RaycastHit2D& hit, float oneWayMinDistance = 0) const;
    void MoveHorizontally(Frame& f);
    void ClimbSlope(Frame& f, const RaycastHit2D& hit, float angle, Vector2 origin, bool oneWay);
    void MoveVertically(Frame& f);
    void Finish(Frame& f, bool warp);

    float skinWidth_ = 0.02f;
    LayerMask platformMask_;
    LayerMask oneWayPlatformMask_;
    float slopeLimit_ = 45.0f;
    int totalHorizontalRays_ = 6;
    int totalVerticalRays_ = 4;

    CharacterCollisionState2D state_;
    Vector3 velocity_;
    Handle<Transform> groundedTo_;
    bool ignoreOneWayPlatformsThisFrame_ = false;
    Handle<BoxCollider2D> box_;
    Handle<Rigidbody2D> body_;
    int depth_ = 0;
};

}  // namespace engine
