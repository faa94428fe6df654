/*
 * Builds the state machine of a teleporting enemy and gives its states what they call each frame:
 * sight tests, the search for landing points and the animation handlers. A teleport comes in two
 * halves: StartTeleport picks TeleportPoint and shows the effects, and the sighted state moves the
 * body there once Teleporting has run its time. A strike also spans both sides, as the state
 * clears CanAttack and the handlers here set it again when the animation ends or is cut off. These
 * flags are shared, so a change to one side has to be matched on the other.
 */
#include "game/enemies/dark_wood/dark_wood_enemy.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/enemies/dark_wood/dark_wood_states.hpp"

namespace game {

ENGINE_REGISTER(DarkWoodEnemy, "Assets.Scripts.NPC.DarkWoodEnemy", "Assets.Scripts.NPC.NPC");

namespace {

using engine::Vector2;
using engine::Vector3;

// After an accepted hit, further hits within 0.3 s are dropped. The white flash goes through the
// slots' dark colours instead of the material, and the corpse stays opaque until it is removed. A
// restore rebuilds the machine without performing the wake transition.
constexpr EnemyKitOptions kKit{.damageCooldown = 0.3f,
                               .damageSoundMax = 4,
                               .wakeTransition = Transition::Idle,
                               .fade = CorpseFade::None,
                               .flashSlots = true,
                               .wakeTransitionOnRestore = false};
constexpr WalkingKitOptions kWalk{
    .turnAtEnemies = false, .perFrame = true, .findController = false, .stopsWhenDead = true};
constexpr float kDeathRemoval = 1.5f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Standing ground lies less than this many degrees from level.
constexpr float kStandingAngle = 30;
constexpr float kDegreesPerRadian = 57.29578f;
// A ceiling counts when the map covers the point this many cells above the hit.
constexpr float kCeilingCells = 2.99f;

// The handlers below compare these names with the entry's animation. Some are repeated in
// dark_wood_states.cpp, and both copies must agree: if "7.Attack" differed, the end of a strike
// would not set CanAttack again.
constexpr const char* kIdle = "Idle";
constexpr const char* kReaction = "0.Reaction";
constexpr const char* kStart = "1.Start";
constexpr const char* kWalk3 = "3.Walk";
constexpr const char* kStartTeleport = "5.Start teleportation";
constexpr const char* kEndTeleport = "6.End teleportation";
constexpr const char* kAttack = "7.Attack";
constexpr const char* kDamage = "8.Damage";
constexpr const char* kDeath = "9.Death";

engine::LayerMask MapMask() {
    return engine::Layers::GetMask({"Map"});
}

}  // namespace

void DarkWoodEnemy::Reflect(engine::ClassBuilder<DarkWoodEnemy>& c) {
    ReflectWalkingKit(c);
    c.Field("StartAttackDistance", &DarkWoodEnemy::StartAttackDistance)
        .Field("StartTeleportationDistance", &DarkWoodEnemy::StartTeleportationDistance)
        .Field("StartTeleportationTime", &DarkWoodEnemy::StartTeleportationTime)
        .Field("Collider", &DarkWoodEnemy::Collider)
        .Field("CanAttack", &DarkWoodEnemy::CanAttack)
        .Field("Teleporting", &DarkWoodEnemy::Teleporting)
        .Field("AnimatingTeleport", &DarkWoodEnemy::AnimatingTeleport)
        .Field("TraceParticles", &DarkWoodEnemy::TraceParticles)
        .Field("ShieldObject", &DarkWoodEnemy::ShieldObject)
        .Field("TeleportTemplate", &DarkWoodEnemy::TeleportTemplate)
        .Field("TeleportPoint", &DarkWoodEnemy::TeleportPoint)
        .Field("PossibleTeleportationPoints", &DarkWoodEnemy::PossibleTeleportationPoints);
}

DarkWoodEnemy::DarkWoodEnemy() : WalkingEnemyKit(*this, kKit, kWalk) {
    Gravity = -1;
    RunSpeed = 8;
    // Every build lays a new path; a scene path is not kept.
    _firstInitPath = false;
}

// Runs at wake and again at each checkpoint restore. The new machine replaces the old one, so the
// cycle counts and timers kept in the states start afresh.
void DarkWoodEnemy::MakeFSM() {
    // A hero hidden behind the map ends the idle step before its timer.
    SightRule sight = Sight();
    sight.hiddenEndsReason = true;
    auto idle = std::make_shared<DarkWoodEnemyIdleState>(
        *this,
        IdleConfig{.animation = kIdle, .sight = sight, .patrolTransition = Transition::Move});
    auto patrol = std::make_shared<DarkWoodEnemyPatrolState>(*this);
    auto damaged = std::make_shared<DarkWoodEnemyDamagedState>(*this);
    auto sighted = std::make_shared<DarkWoodEnemySawPlayerState>(*this);
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::Move, StateID::FollowingPath);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    patrol->AddTransition(Transition::Idle, StateID::Idle);
    patrol->AddTransition(Transition::TakingDmg, StateID::Dmg);
    patrol->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    // Accepts asks for this row before a hit lands, so a second blow counts even while the damaged
    // state is current.
    damaged->AddTransition(Transition::TakingDmg, StateID::Dmg);
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    sighted->AddTransition(Transition::LostPlayer, StateID::Idle);
    sighted->AddTransition(Transition::TakingDmg, StateID::Dmg);
    // Used when "8.Damage" completes after a hit taken during a teleport, where the enemy never
    // left the sighted state.
    sighted->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    sighted->AddTransition(Transition::Idle, StateID::Idle);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(std::move(idle));
    fsm->AddState(std::move(patrol));
    fsm->AddState(std::move(damaged));
    fsm->AddState(std::move(sighted));
}

void DarkWoodEnemy::Death() {
    CoinsOnDeath();
    IS_ALIVE = false;
    if (engine::GameObject* shield = ShieldObject.Get()) engine::Destroy(shield);
    Sound("Death");
    RaiseDied();
    PlayOnce(kDeath);
    // Collider is switched off by its handle because it may sit on another object, while
    // DisableOwnColliders looks at this object alone.
    if (engine::CapsuleCollider2D* body = Collider.Get()) body->SetEnabled(false);
    DamagePartsOff();
    DisableOwnColliders();
    DestroyInTime(kDeathRemoval);
}

// TakeLastDamage runs here only while Teleporting; otherwise the damaged state subtracts the hit.
// With 3 hit points and a hit of 1 on the way, 2 remain, the camera shakes and the teleport goes
// on, because no transition is made.
bool DarkWoodEnemy::DelayedHit() {
    // On the way: the hit counts without the damaged state, unless it kills.
    if (!Teleporting || TakeLastDamage()) return WalkingEnemyKit::DelayedHit();
    HitShake();
    PlayOnce(kDamage);
    return true;
}

void DarkWoodEnemy::LivingRestore() {
    // A restore does not keep a running teleport or strike.
    AnimatingTeleport = false;
    // The flags outlive the machine, which is rebuilt after this call. A Teleporting left true
    // would carry the enemy to the old TeleportPoint half a second after it next sights the hero.
    CanAttack = true;
    Teleporting = false;
}

SightRule DarkWoodEnemy::Sight() const {
    return SightRule{.dyMin = -kInfinity,
                     .dyMax = kInfinity,
                     .distance = StartAttackDistance,
                     .rayHeight = EyeHeight};
}

bool DarkWoodEnemy::HeroPosition(Vector3& out) {
    engine::Transform* hero = HeroTransform();
    if (hero == nullptr) return false;
    out = hero->Position();
    return true;
}

// The ray is level and does not aim at the hero. From (0, 0) to a hero at (4, 1) it starts at (0,
// 1) and runs right for `length`; a hero at the same x counts as right. The caller checks the
// height itself.
bool DarkWoodEnemy::ClearLineTo(Vector3 hero, float length) {
    const Vector3 me = Position();
    const Vector2 eye(me.x, me.y + EyeHeight);
    return !engine::Physics2D::Raycast(eye, Vector2(hero.x < me.x ? -1.0f : 1.0f, 0), length,
                                       MapMask());
}

void DarkWoodEnemy::ShowTrace(bool shown) {
    if (engine::GameObject* trace = TraceParticles.Get()) trace->SetActive(shown);
}

bool DarkWoodEnemy::Covered(Vector2 at, engine::LayerMask mask, float length) {
    return static_cast<bool>(engine::Physics2D::Raycast(at, Vector2::Zero(), length, mask));
}

void DarkWoodEnemy::FindPointsForTeleportation(float offset) {
    PossibleTeleportationPoints = engine::List<Vector2>();
    Vector3 hero;
    engine::Tilemap* map = Map.Get();
    if (!HeroPosition(hero) || map == nullptr) return;
    const float d = StartAttackDistance;
    const Vector2 cell = map->CellSize();
    // The scan below steps by the cell height.
    if (!(cell.x > 0 && cell.y > 0)) return;
    const float bottom = hero.y - d;

    // Under a ceiling about three cells thick the columns start at its underside.
    float top = hero.y + d + offset;
    const engine::RaycastHit2D up =
        engine::Physics2D::Raycast(Vector2(hero), Vector2(0, 1), d + offset, MapMask());
    // Starting above a thick ceiling would find the ground on top of it, out of the hero's room.
    // With a thinner one the columns keep their full height, so the floor above it can be chosen
    // too.
    if (up && Covered(up.point + Vector2(0, kCeilingCells * cell.y), MapMask(), 1))
        top = up.point.y;

    // With the hero at x = 10, d = 5 and offset 0.5 the columns stand at 5.5 and 15.5. Each is
    // followed downwards from ground to ground, so one column can yield several points.
    for (const float x : {hero.x - d + offset, hero.x + d + offset}) {
        float y = top;
        while (y > bottom) {
            const engine::RaycastHit2D ground =
                engine::Physics2D::Raycast(Vector2(x, y), Vector2(0, -1), y - bottom, MapMask());
            if (!ground) break;
            // Rounding can push the product slightly past -1, where acos gives NaN; NaN fails both
            // comparisons below, and level ground would be lost.
            const float dot = std::clamp(Vector2::Dot(ground.normal, Vector2(0, -1)), -1.0f, 1.0f);
            // Level ground has the normal (0, 1): the product is -1, acos gives 180 degrees and
            // the angle is 0. A wall gives 90 - 180 = -90 and is refused, as is a slope of 30
            // degrees or more.
            const float angle = std::acos(dot) * kDegreesPerRadian - 180;
            if (angle > -kStandingAngle && angle < kStandingAngle) {
                // Half a cell up, so that the test for free space does not touch the ground
                // itself.
                const Vector2 q = ground.point + Vector2(0, cell.y / 2);
                if (!Covered(q, engine::LayerMask::All(), engine::Physics2D::kInfinity))
                    PossibleTeleportationPoints.Add(q);
            }
            // On below the ground found: past the solid cells under it.
            y = ground.point.y - cell.y / 2;
            // With cells 1 high and ground at 4, y starts at 3.5 and the first cell tested is at
            // 2.5. The next ray then begins in the open; begun inside the solid cells it could hit
            // them again.
            while (y > bottom) {
                y -= cell.y;
                if (NoGroundAt(Vector3(x, y, 0))) break;
            }
        }
    }

    // Room for its body: no collider at the point or half its width to either side.
    engine::CapsuleCollider2D* body = Collider.Get();
    // Without a body the half width is 0 and the three tests below fall on the same point.
    const float half = body != nullptr ? body->Size().x / 2 : 0;
    PossibleTeleportationPoints.RemoveAll([&](const Vector2& q) {
        const engine::LayerMask all = engine::LayerMask::All();
        const float far = engine::Physics2D::kInfinity;
        return Covered(q, all, far) || Covered(q - Vector2(half, 0), all, far) ||
               Covered(q + Vector2(half, 0), all, far);
    });
}

// Teleporting is left to the callers, which set it when this returns true.
bool DarkWoodEnemy::StartTeleport() {
    engine::Tilemap* map = Map.Get();
    if (map == nullptr) {
        ReportMissing(NoMap, "there is no tile map tagged \"Map\"; it does not teleport");
        return false;
    }
    const Vector2 cell = map->CellSize();
    if (!(cell.x > 0 && cell.y > 0)) {
        ReportMissing(BadData, "the tile map's cells have no size; it does not teleport");
        return false;
    }
    // A bounded search: over a bottomless gap nothing is found and no teleport starts.
    PossibleTeleportationPoints = engine::List<Vector2>();
    float offset = 0;
    // The search ends with the first round that finds a point, so the smallest offset wins. The
    // offsets run from 0 to 9.5 cell heights, and each round empties the list before filling it.
    for (int round = 0; round < TeleportSearchRounds && PossibleTeleportationPoints.Empty();
         ++round) {
        FindPointsForTeleportation(offset);
        offset += cell.y / 2;
    }
    if (PossibleTeleportationPoints.Empty()) return false;

    Effect(Position() + Vector3(0, -0.1f, 0));
    ShowTrace(true);
    const int count = PossibleTeleportationPoints.Count();
    const Vector2 p = PossibleTeleportationPoints[engine::Random::Range(0, count)];
    // Takes back the half cell added for the free-space test: ground at 4 with cells 1 high was
    // listed as 4.5, and the enemy lands at 4.
    TeleportPoint = p - Vector2(0, cell.y / 2);
    Effect(Vector3(TeleportPoint.x, TeleportPoint.y - 0.1f, 0));
    return true;
}

void DarkWoodEnemy::Effect(Vector3 at) {
    engine::GameObject* source = TeleportTemplate.Get();
    if (source == nullptr) {
        ReportMissing(NoTemplate, "has no teleport effect template; it shows none");
        return;
    }
    if (engine::GameObject* copy = engine::Instantiate(source, at, engine::Quaternion::Identity()))
        copy->SetActive(true);
}

void DarkWoodEnemy::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == ActivateDamageEventName) {
        DamagePartsOn();
    } else if (e.Name() == DeactivateDamageEventName) {
        DamagePartsOff();
    }
}

// Moves on whatever waits for an animation's end: the start gait passes into the walk loop, and a
// finished strike allows the next one. The loops "Idle" and "3.Walk" have no branch, so their
// rounds change nothing.
void DarkWoodEnemy::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kStart) {
        PlayLoop(kWalk3);
    } else if (name == kDamage) {
        PerformTransition(Transition::SawPlayer);
    } else if (name == kReaction) {
        CanAttack = true;
    } else if (name == kAttack) {
        StrikeOver();
    } else if (name == kStartTeleport) {
        AnimatingTeleport = false;
    } else if (name == kEndTeleport) {
        TeleportOver();
    }
}

// An animation replaced midway does not complete. Without the strike's branch a hit during
// "7.Attack" would leave CanAttack false with nothing in the handlers to set it again.
void DarkWoodEnemy::HandleInterruptEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kStartTeleport) {
        Teleporting = false;
        AnimatingTeleport = false;
    } else if (name == kAttack) {
        StrikeOver();  // the damage parts stay as they are
    } else if (name == kEndTeleport) {
        TeleportOver();
    }
}

// Reached from both the complete and the interrupt handler; it sets fixed values, so running twice
// for one strike does no harm.
void DarkWoodEnemy::StrikeOver() {
    ShowTrace(false);
    CanAttack = true;
}

void DarkWoodEnemy::TeleportOver() {
    ShowTrace(false);
    Teleporting = false;
    AnimatingTeleport = false;
}

void DarkWoodEnemy::HandleStartEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() == kStartTeleport) ShowTrace(true);
}

}  // namespace game
