/*
 * Turns the events of a skeleton's animation into a leftward walk on a 2D character controller.
 * The event handler only flips a flag or applies the ragdoll; Update turns that flag into a
 * horizontal input once per frame, and Move turns the input into speed and a displacement for the
 * controller. Awake looks up the controller that Move depends on. The subscription is tried in
 * Awake and again in Start, with one shared flag keeping it single.
 */
#include "game/legacy/test_movement.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/skeleton/animation_state.hpp"

namespace game {

ENGINE_REGISTER(TestMovement, "Assets.Scripts.TestMovement", engine::kScriptComponentClassName);

void TestMovement::Reflect(engine::ClassBuilder<TestMovement>& c) {
    using C = TestMovement;
    c.Field("Controller", &C::Controller)
        .Field("AnimationSystem", &C::AnimationSystem)
        .Field("_Ragdoll2D", &C::_Ragdoll2D, engine::Private)
        .Field("Transform", &C::Transform)
        .Field("Gravity", &C::Gravity)
        .Field("RunSpeed", &C::RunSpeed)
        .Field("GroundDamping", &C::GroundDamping)
        .Field("InAirDamping", &C::InAirDamping)
        .Field("JumpHeight", &C::JumpHeight)
        .Field("DamageDelay", &C::DamageDelay)
        .Field("_isMoving", &C::_isMoving, engine::Private)
        .Field("Velocity", &C::Velocity);
}

void TestMovement::Awake() {
    Transform = GetTransform();
    Controller = GetComponent<engine::CharacterController2D>();
    if (engine::CharacterController2D* controller = Controller.Get()) {
        controller->onControllerCollidedEvent.Add(this, &TestMovement::onControllerCollider);
        controller->onTriggerEnterEvent.Add(this, &TestMovement::onTriggerEnterEvent);
        controller->onTriggerExitEvent.Add(this, &TestMovement::onTriggerExitEvent);
        controller->onTriggerStayEvent.Add(this, &TestMovement::onTriggerStayEvent);
        controller->SetSlopeLimit(SlopeLimit);
    } else {
        engine::Log::Error("TestMovement: " + Name() +
                           " has no character controller; it will not move");
    }
    SubscribeToSkeleton();
}

void TestMovement::Start() {
    // A skeleton later in the scene than this walker has its animation state only now.
    SubscribeToSkeleton();
    if (!_subscribed)
        engine::Log::Error("TestMovement: " + Name() +
                           " has no skeletal animation; nothing drives it");
}

void TestMovement::SubscribeToSkeleton() {
    // Awake and Start both call this; without the guard a second handler would be added and one
    // ragdoll event would apply the ragdoll twice.
    if (_subscribed) return;
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    // Returning before the flag is set keeps the subscription open, so Start can try again and can
    // tell that it failed.
    if (skeleton == nullptr || skeleton->State() == nullptr) return;
    skeleton->State()->Event.Add([this](engine::TrackEntry* entry,
                                        const engine::SkeletonEvent& e) { HandleEvent(entry, e); },
                                 this);
    _subscribed = true;
}

void TestMovement::HandleEvent(engine::TrackEntry* /*entry*/, const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == MoveStartEvent) {
        _isMoving = true;
    } else if (name == MoveEndEvent) {
        _isMoving = false;
    } else if (name == RagdollEvent) {
        if (engine::SkeletonRagdoll2D* ragdoll = _Ragdoll2D.Get()) {
            ragdoll->Apply();
        } else {
            engine::Log::Error("TestMovement: " + Name() + " has no ragdoll to apply");
        }
    }
}

void TestMovement::Update() {
    // With the default RunSpeed of 8 the input -1 gives a target of -8 units per second; input 0
    // lets the damping brake the walk instead of stopping it dead.
    Move(_isMoving ? -1.0f : 0.0f);
}

void TestMovement::Move(float normalizedHorizontalSpeed) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    const float dt = engine::Time::DeltaTime();
    const float k = controller->IsGrounded() ? GroundDamping : InAirDamping;
    // The damping times the frame time is the share of the gap closed this frame. On the ground
    // with 20 and a frame of 0.02 s it is 0.4, so from rest towards -8 the speed becomes -3.2,
    // then -5.12.
    Velocity.x = engine::Mathf::Lerp(Velocity.x, RunSpeed * normalizedHorizontalSpeed, k * dt);
    Velocity.y += Gravity;
    controller->Move(engine::Vector3(Velocity.x, Velocity.y, 0) * dt);
    // The next frame starts from the speed the controller reports after the move, not from the
    // speed that was asked for.
    const engine::Vector3 v = controller->Velocity();
    Velocity = {v.x, v.y};
}

}  // namespace game
