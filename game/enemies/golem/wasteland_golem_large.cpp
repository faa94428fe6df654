/*
 * Drives a walking enemy that patrols a path it measures itself, chases the hero at double speed
 * and punches when the chase calls for it. Update keeps the airborne clock and then runs the state
 * machine, so the states decide movement and attacks while events from the animations end a punch,
 * tilt the body and trigger the death. RunSpeed is the speed that changes, and walkingSpeed is the
 * copy taken at start from which it is set back. Punch, the animation events and the chase state
 * share MovementBlocked and the damage parts, and each relies on the others to reset them.
 */
#include "game/enemies/golem/wasteland_golem_large.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/foundation/dont_save_field.hpp"

namespace game {

ENGINE_REGISTER(Wasteland_Golem_Large, "Assets.Scripts.NPC.Wasteland_Golem_Large",
                "Assets.Scripts.NPC.NPC");

namespace {

using engine::Vector2;
using engine::Vector3;

// Waking requests Idle, which MakeFSM wires from idle back to idle, while a restore requests
// nothing. FastLastSecond shortens the wait: with a fade of 5 the corpse stays opaque for 4
// seconds, then fades in a quarter of a second.
constexpr EnemyKitOptions kKit{.damageCooldown = 0.38f,
                               .damageSoundMax = 4,
                               .wakeTransition = Transition::Idle,
                               .fade = CorpseFade::FastLastSecond,
                               .dropHitsWhenDead = true,
                               .wakeTransitionOnRestore = false};
// It never rebuilds in the air (PhysicsStep does nothing) and never turns at other enemies.
constexpr WalkingKitOptions kWalk{.turnAtEnemies = false};
// The hero is seen about 1.4 above its feet, along a ray at that height.
constexpr SightRule kSight{.dyMin = 0.9f, .dyMax = 1.9f, .distance = 5, .rayHeight = 1.4f};
// Compared with the full distance, height included, so a point more than 1 above or below the
// golem never counts as reached.
constexpr float kArrival = 1.0f;
constexpr float kIdleMin = 3;
constexpr float kIdleMax = 10;

constexpr const char* kIdle = "idle";
constexpr const char* kWalkAnimation = "walk";
constexpr const char* kRun = "run";
constexpr const char* kPunch = "attack_";
constexpr const char* kHit = "hit";

std::string Point(Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

std::string Point(Vector3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

}  // namespace

void Wasteland_Golem_Large::Reflect(engine::ClassBuilder<Wasteland_Golem_Large>& c) {
    ReflectWalkingKit(c);
    // walkingSpeed stays out of snapshots so that LivingRestore still finds the value taken at
    // start.
    c.Field("ShieldObject", &Wasteland_Golem_Large::ShieldObject)
        .Field("walkingSpeed", &Wasteland_Golem_Large::walkingSpeed,
               engine::Private | DontSaveField);
    c.Method("RotateToFloor", &Wasteland_Golem_Large::RotateToFloor);
}

Wasteland_Golem_Large::Wasteland_Golem_Large() : WalkingEnemyKit(*this, kKit, kWalk) {}

// The copy is taken before any chase has doubled RunSpeed; taken later, it could make the doubled
// speed the new walking speed.
void Wasteland_Golem_Large::KitStart() {
    WalkingEnemyKit::KitStart();
    walkingSpeed = RunSpeed;
}

// Each call makes new states and replaces the old machine. A state's outputs also decide which
// hits count, since a delayed hit lands when the current state has an output for TakingDmg.
void Wasteland_Golem_Large::MakeFSM() {
    auto idle = std::make_shared<WastelandGolemLargeIdleState>(
        *this, IdleConfig{kIdle, kSight, kIdleMin, kIdleMax, Transition::Move, true});
    idle->AddTransition(Transition::Move, StateID::FollowingPath);
    // Idle leads back to itself because the first state becomes current without its entry, and the
    // wake request needs an output to take.
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto walk = std::make_shared<WastelandGolemLargeWalkState>(*this);
    walk->AddTransition(Transition::Idle, StateID::Idle);
    walk->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    walk->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto chase = std::make_shared<WastelandGolemLargeChaseState>(*this);
    chase->AddTransition(Transition::LostPlayer, StateID::Idle);
    chase->AddTransition(Transition::Move, StateID::FollowingPath);
    chase->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto damaged = std::make_shared<WastelandGolemLargeDamagedState>(
        *this, DamagedConfig{kHit, 0.3f, DeathFade, true});
    // The one way out is the chase, so a golem that survives a hit goes after the hero even if it
    // never saw him. Without an output for TakingDmg, hits landing during this state are dropped.
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    fsm = std::make_unique<FSMSystem>();
    // Idle must be added first, because the first state added is the current one.
    fsm->AddState(idle);
    fsm->AddState(walk);
    fsm->AddState(chase);
    fsm->AddState(damaged);
}

// A golem without a controller counts as airborne. The clock is updated before the machine runs,
// so the states see this frame's value.
void Wasteland_Golem_Large::Update() {
    if (!IsActive) return;
    engine::CharacterController2D* controller = Controller.Get();
    if (controller != nullptr && controller->IsGrounded()) {
        NotGroundedTime = 0;
    } else {
        if (controller != nullptr) controller->SetGroundedTo(nullptr);
        NotGroundedTime += engine::Time::DeltaTime();
    }
    RunMachine();
}

// Every build lays a new path (a scene path is never kept) between the nearer of ledge and wall
// on each side, half a cell inside, and logs what the rays found.
void Wasteland_Golem_Large::BuildPath() {
    if (Map.Get() == nullptr) return;
    const Vector3 position = Position();
    PlatformProbe probe;
    if (StartPath(probe, false, false)) {
        // A ray that found nothing is logged as (0.0, 0.0).
        const Vector2 none(0, 0);
        const float y = probe.ground.y + 0.1f;
        const Vector2 leftLedge = probe.leftLedge ? Vector2(probe.leftLedgeX, y) : none;
        const Vector2 rightLedge = probe.rightLedge ? Vector2(probe.rightLedgeX, y) : none;
        const float wallY = probe.ground.y + GetTransform()->LocalScale().y;
        const Vector2 leftWall = probe.leftWall ? Vector2(probe.leftWallX, wallY) : none;
        const Vector2 rightWall = probe.rightWall ? Vector2(probe.rightWallX, wallY) : none;
        engine::Log::Info("bot rays: " + Point(leftLedge) + " " + Point(rightLedge));
        engine::Log::Info("top rays: " + Point(leftWall) + " " + Point(rightWall));
        // The nearer obstacle wins, and a ledge wins a tie. With a ledge at 12 and a wall at 10
        // the right end is 10; with the ledge at 8 it is 8; with neither it is OpenRight. The left
        // side mirrors this and takes the larger x.
        float right = probe.rightLedge ? probe.rightLedgeX : probe.OpenRight();
        if (probe.rightWall && !(probe.rightLedge && probe.rightLedgeX <= probe.rightWallX))
            right = probe.rightWallX;
        float left = probe.leftLedge ? probe.leftLedgeX : probe.OpenLeft();
        if (probe.leftWall && !(probe.leftLedge && probe.leftLedgeX >= probe.leftWallX))
            left = probe.leftWallX;
        const float half = probe.cell.x / 2;
        // Index 1 is the right end and index 0 the left. With a cell 1 wide, limits of 2 and 10
        // give a path from 2.5 to 9.5.
        path[1] = Vector3(right - half, probe.ground.y, position.z);
        path[0] = Vector3(left + half, probe.ground.y, position.z);
    }
    engine::Log::Info("path: " + Point(path[0]) + " " + Point(path[1]));
}

void Wasteland_Golem_Large::Death() {
    // Once only: the "death" event of an animation must not count a second kill.
    if (deathRan_) return;
    // Set before any other step, so a call arriving while the death is under way does nothing.
    deathRan_ = true;
    if (engine::GameObject* shield = ShieldObject.Get()) engine::Destroy(shield);
    RaiseDied();
    if (engine::AnimationState* state = AnimationState()) {
        // The tracks are emptied before ReleaseRagdoll makes the bones follow their bodies.
        state->ClearTracks();
        state->SetEmptyAnimation(0, 0);
    }
    ReleaseConstraints();
    ReleaseRagdoll(true);
    for (const engine::Handle<engine::Rigidbody2D>& h : PartsToMove) {
        engine::Rigidbody2D* body = h.Get();
        auto* collider = body != nullptr ? body->GetComponent<engine::Collider2D>() : nullptr;
        // ReleaseRagdoll makes the colliders solid, but a disabled one would still let its body
        // fall through the floor.
        if (collider != nullptr) collider->SetEnabled(true);
    }
    CoinsOnDeath();
    // Its fists hurt no more.
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        NPCDamagePart* part = h.Get();
        if (part == nullptr) continue;
        part->GetGameObject()->SetTag("Untagged");
        part->SetEnabled(false);
    }
}

// A snapshot taken during a chase may hold the doubled RunSpeed, and the rebuilt machine starts in
// idle without the chase's leaving step to undo it.
void Wasteland_Golem_Large::LivingRestore() {
    RunSpeed = walkingSpeed;
}

// Turns by rot at once, then back in steps proportional to frame time. With rot 20, time 0.5 and
// frames of 0.2, three steps of 8 turn back 24, which is 4 too far; the final reset to identity
// removes that error. A time of 0 skips the loop and its division.
engine::Sequence Wasteland_Golem_Large::RatateInTime(float rot, float time) {
    engine::Transform* transform = GetTransform();
    transform->Rotate(rot);
    float elapsed = 0;
    while (elapsed < time) {
        const float dt = engine::Time::DeltaTime();
        transform->Rotate(-(dt * rot / time));
        elapsed += dt;
        co_await engine::EndOfFrame();
    }
    transform->SetLocalRotation(engine::Quaternion::Identity());
}

void Wasteland_Golem_Large::RotateToFloor() {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    StartSequence("RatateInTime", RatateInTime(controller->SlopeAngle(), 1.5f));
}

// On a slope beyond LevelSlope either way the attack is always attack_1; on level ground, or
// without a controller, it is drawn at random.
void Wasteland_Golem_Large::Punch() {
    engine::CharacterController2D* controller = Controller.Get();
    const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
    if (slope < -LevelSlope || slope > LevelSlope) {
        PlayOnce("attack_1");
        Sound("Attack_", 2);
    } else {
        const int k = engine::Random::Range(1, 3);
        if (k == 1) {
            Sound("Attack_", 2);
        } else {
            Sound("Attack_Fists");
        }
        // The number drawn picks both sound and animation, so they match: 2 plays "attack_2" with
        // the fists sound.
        PlayOnce((std::string(kPunch) + std::to_string(k)).c_str());
    }
    // Both stay in force until the animation's finish event. If a hit cuts the punch short,
    // leaving the chase switches the parts off and the next chase lifts the block.
    MovementBlocked = true;
    DamagePartsOn();
}

void Wasteland_Golem_Large::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == HitAnimationFinishedEventName) {
        MovementBlocked = false;
        DamagePartsOff();
    } else if (name == HitEventName) {
        engine::CharacterController2D* controller = Controller.Get();
        const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
        if (std::abs(slope) > TiltSlope)
            StartSequence("RatateInTime", RatateInTime(slope, TiltTime));
    } else if (name == DeathEventName) {
        // Only a golem that has died already; its Death runs once.
        if (!IS_ALIVE) Death();
    } else if (name == StepEventName) {
        // The machine is checked first because there is none before the first MakeFSM.
        const bool running = fsm && fsm->CurrentStateID() == StateID::ChasingPlayer;
        Sound(running ? "Run_" : "Step_", 4);
    }
}

WastelandGolemLargeWalkState::WastelandGolemLargeWalkState(Wasteland_Golem_Large& owner)
    : _golem(owner) {
    stateID = StateID::FollowingPath;
}

void WastelandGolemLargeWalkState::DoBeforeEntering() {
    _golem.PlayLoop(kWalkAnimation);
}

void WastelandGolemLargeWalkState::Reason() {
    if (_golem.SightTest(kSight)) _golem.PerformTransition(Transition::SawPlayer);
}

void WastelandGolemLargeWalkState::Act() {
    Vector3 point;
    // Without a patrol point it is told to stand still rather than keep its last movement.
    if (!_golem.PatrolPoint(point)) {
        _golem.Move(0);
        return;
    }
    const Vector3 d = point - _golem.Position();
    if (d.Magnitude() < kArrival) {
        _golem.NextPoint();
        const Vector3 scale = _golem.GetTransform()->LocalScale();
        // Mirrors the current facing without looking at where the next point lies, so it relies on
        // the golem having faced the point it just reached.
        _golem.GetTransform()->SetLocalScale(Vector3(-scale.x, scale.y, 1));
    }
    // On the frame of arrival it still steps towards the point it reached.
    _golem.Move(engine::Mathf::Sign(d.x));
}

WastelandGolemLargeChaseState::WastelandGolemLargeChaseState(Wasteland_Golem_Large& owner)
    : WalkerChaseState(owner, ChaseConfig{nullptr, kRun, Wasteland_Golem_Large::PunchRange, 1}),
      _golem(owner) {}

void WastelandGolemLargeChaseState::DoBeforeEntering() {
    _golem.MovementBlocked = false;
    // Computed from walkingSpeed, not from RunSpeed, so repeated chases do not add up: a walking
    // speed of 3 always gives 6, never 12.
    _golem.RunSpeed = 2 * _golem.walkingSpeed;
}

void WastelandGolemLargeChaseState::DoBeforeLeaving() {
    // The punch's block stays until the next chase.
    _golem.RunSpeed = _golem.walkingSpeed;
    // A chase can end in the middle of a punch, before the finish event, and the fists would
    // otherwise go on hurting.
    _golem.DamagePartsOff();
}

void WastelandGolemLargeChaseState::Attack() {
    _golem.Punch();
}

}  // namespace game
