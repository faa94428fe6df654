/*
 * Decides frame by frame how the enemy patrols, takes a hit and fights, using the owner's flags
 * and helpers. In each frame Reason runs before Act, and when Reason changes the state, the new
 * state's Act runs in that same frame. The damaged state hands over to the sighted one through
 * Teleporting: it starts the teleport, and the sighted state times it and moves the body. The
 * sighted state gives up its turn while CanAttack is false, until an animation handler sets it
 * again.
 */
#include "game/enemies/dark_wood/dark_wood_states.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr const char* kIdle = "Idle";
constexpr const char* kStart = "1.Start";
constexpr const char* kStop = "4.Stop";
constexpr const char* kAttack = "7.Attack";
constexpr const char* kDamage = "8.Damage";
// A patrol point nearer than this is reached; the stop starts nearer than kStopDistance.
constexpr float kArrival = 1.1f;
constexpr float kStopDistance = 2;
// Speed while starting or stopping.
constexpr float kGaitSlowdown = 0.75f;
constexpr int kMinCycles = 2;
constexpr int kMaxCycles = 5;

}  // namespace

DarkWoodEnemyPatrolState::DarkWoodEnemyPatrolState(DarkWoodEnemy& owner) : npc(owner) {
    stateID = StateID::FollowingPath;
}

void DarkWoodEnemyPatrolState::DoBeforeEntering() {
    npc.PlayOnce(kStart);
    _cyclesCount = 0;
    // The upper bound is exclusive, so the + 1 lets 5 be drawn.
    _cyclesToIdle = engine::Random::Range(kMinCycles, kMaxCycles + 1);
    Vector3 point;
    if (npc.PatrolPoint(point)) npc.FaceTowards(point.x);
}

void DarkWoodEnemyPatrolState::Reason() {
    if (npc.SightTest(npc.Sight())) npc.PerformTransition(Transition::SawPlayer);
}

void DarkWoodEnemyPatrolState::Act() {
    Vector3 point;
    // Without patrol points it stands.
    if (!npc.PatrolPoint(point)) {
        npc.Move(0);
        return;
    }
    const Vector3 v = point - npc.Position();
    const float distance = v.Magnitude();
    // The test for the current animation makes one approach count once; without it each frame
    // within 2 units would restart the stop and add a cycle.
    if (distance < kStopDistance && npc.CurrentAnimation() != kStop) {
        npc.PlayOnce(kStop);
        ++_cyclesCount;
    }
    const std::string gait = npc.CurrentAnimation();
    const float f = gait == kStart || gait == kStop ? kGaitSlowdown : 1.0f;
    if (distance < kArrival) {
        // Arrival lies inside the stop distance, so the cycle for this point is already counted
        // here. With _cyclesToIdle at 3 the enemy idles at the third point, and NextPoint is not
        // called on this branch.
        if (_cyclesCount == _cyclesToIdle) {
            npc.PerformTransition(Transition::Idle);
            return;
        }
        npc.NextPoint();
        npc.PlayOnce(kStart);
        npc.Move(0);
        return;
    }
    npc.FaceTowards(point.x);
    // The horizontal share of the direction: a point 3 across and 4 up gives 0.6, or 0.45 while
    // starting or stopping.
    npc.Move(f * Vector2(v.x, v.y).Normalized().x);
}

DarkWoodEnemyDamagedState::DarkWoodEnemyDamagedState(DarkWoodEnemy& owner) : npc(owner) {
    stateID = StateID::Dmg;
}

void DarkWoodEnemyDamagedState::DoBeforeEntering() {
    if (!npc.TakeLastDamage()) {
        npc.HitReaction(kDamage);
        return;
    }
    npc.DeathShakeAndDelay();
    npc.Death();
}

// Runs on the frame after the hit, so "8.Damage" is soon replaced by the idle loop. Without a
// landing point the enemy still goes to the sighted state, just without a teleport.
void DarkWoodEnemyDamagedState::Reason() {
    // Away from the blow, without the teleport's sound.
    if (npc.StartTeleport()) npc.Teleporting = true;
    npc.PlayLoop(kIdle);
    npc.PerformTransition(Transition::SawPlayer);
}

void DarkWoodEnemyDamagedState::Act() {
    if (npc.IS_ALIVE) npc.Move(0);
}

DarkWoodEnemySawPlayerState::DarkWoodEnemySawPlayerState(DarkWoodEnemy& owner) : npc(owner) {
    stateID = StateID::ChasingPlayer;
}

// Teleporting is kept, because the damaged state may have set it just before; resetting
// _teleportingTime makes that teleport wait its full time.
void DarkWoodEnemySawPlayerState::DoBeforeEntering() {
    _notAttackingTime = 0;
    _teleportingTime = 0;
    npc.CanAttack = true;
}

void DarkWoodEnemySawPlayerState::Reason() {
    Vector3 hero;
    if (!npc.HeroPosition(hero)) return;
    const float d = Vector2::Distance(Vector2(npc.Position()), Vector2(hero));
    if (d > npc.StartAttackDistance && !npc.AnimatingTeleport && npc.CanAttack)
        npc.PerformTransition(Transition::Idle);
}

void DarkWoodEnemySawPlayerState::Act() {
    npc.Move(0);
    Vector3 hero;
    if (!npc.HeroPosition(hero)) return;
    npc.FaceHero();
    // This return comes before the teleport branch, so a teleport advances only while CanAttack is
    // true.
    if (!npc.CanAttack) return;
    const float dt = engine::Time::DeltaTime();
    if (npc.Teleporting) {
        _teleportingTime += dt;
        if (_teleportingTime > DarkWoodEnemy::TeleportTime) {
            npc.GetTransform()->SetPosition(Vector3(npc.TeleportPoint.x, npc.TeleportPoint.y, 0));
            if (engine::CapsuleCollider2D* body = npc.Collider.Get()) body->SetEnabled(true);
            npc.AnimatingTeleport = true;
            npc.Teleporting = false;
        }
        return;
    }
    const Vector3 me = npc.Position();
    const float d = Vector2::Distance(Vector2(me), Vector2(hero));
    if (d > npc.StartTeleportationDistance && d <= npc.StartAttackDistance) {
        // An enemy at height 2 strikes at a hero from 2 to 3.5.
        if (npc.ClearLineTo(hero, d) && me.y <= hero.y &&
            hero.y <= me.y + DarkWoodEnemy::StrikeHeight) {
            _notAttackingTime = 0;
            npc.PlayOnce(kAttack);
            npc.Sound("Attack_", 3);
            npc.CanAttack = false;
            return;
        }
        // In the ring without a possible strike it waits; it never teleports from here.
        if (_notAttackingTime == 0) npc.PlayLoop(kIdle);
        // Added after the test for 0, so the idle loop starts on the first frame of a wait and is
        // not restarted on the following ones.
        _notAttackingTime += dt;
        return;
    }
    if (d < npc.StartTeleportationDistance || _notAttackingTime > npc.StartTeleportationTime) {
        _notAttackingTime = 0;
        // When no point is found the wait has already been reset: a hero nearer than the limit is
        // tried again next frame, while a wait that ran out starts over.
        if (!npc.StartTeleport()) return;
        _teleportingTime = 0;
        npc.PlayLoop(kIdle);
        npc.Sound("Teleport");
        npc.Teleporting = true;
    }
}

}  // namespace game
