#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/skeleton_ragdoll_2d.hpp"
#include "engine/skeleton/track_entry.hpp"

namespace game {

// A test walker for a skeletal character on the 2D character controller: its skeleton's events
// drive it ("Move" starts walking left, "EndMove" stops, "makeRagdoll" lets it fall as a
// ragdoll). Gravity is added once per frame, whatever the frame's length.
class TestMovement : public engine::ScriptComponent {
    ENGINE_CLASS(TestMovement)
  public:
    static constexpr const char* MoveStartEvent = "Move";
    static constexpr const char* MoveEndEvent = "EndMove";
    static constexpr const char* RagdollEvent = "makeRagdoll";
    static constexpr float SlopeLimit = 80;  // degrees

    engine::Handle<engine::CharacterController2D> Controller;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::SkeletonRagdoll2D> _Ragdoll2D;
    engine::Handle<engine::Transform> Transform;
    float Gravity = -25;  // units per second, added every frame
    float RunSpeed = 8;
    float GroundDamping = 20;
    float InAirDamping = 5;
    float JumpHeight = 3;
    float DamageDelay = 0.5f;
    bool _isMoving = false;
    engine::Vector2 Velocity;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Move(float normalizedHorizontalSpeed);

  private:
    void SubscribeToSkeleton();
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void onControllerCollider(const engine::RaycastHit2D& /*hit*/) {}
    void onTriggerEnterEvent(engine::Collider2D* /*other*/) {}
    void onTriggerExitEvent(engine::Collider2D* /*other*/) {}
    void onTriggerStayEvent(engine::Collider2D* /*other*/) {}

    bool _subscribed = false;
};

}  // namespace game
