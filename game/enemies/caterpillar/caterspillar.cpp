/*
 * Fits the shared walker states to a crawling, biting enemy and adds its own speed and damage
 * handling. Skeleton events slow and quicken the crawl and switch the damaging parts on and off
 * during a bite. Attack blocks movement, and the attack animation's completion or interruption
 * frees it again, so the bite depends on those callbacks arriving. InitialSpeed, taken from
 * RunSpeed at awake, is the base the speed changes work from.
 */
#include "game/enemies/caterpillar/caterspillar.hpp"

#include <memory>
#include <string>

#include "engine/core/engine.hpp"

namespace game {

ENGINE_REGISTER(Caterspillar, "Assets.Scripts.NPC.Caterspillar", "Assets.Scripts.NPC.NPC");

namespace {

constexpr EnemyKitOptions kKit{.damageSoundMax = 4,
                               .enableCollidersOnRestore = true,
                               .fade = CorpseFade::FastLastSecond,
                               .restoreRemovesDead = true,
                               .damageToParts = false};
constexpr WalkingKitOptions kWalk{.cellInset = 1,
                                  .scaleInset = 1,
                                  .turnAtEnemies = false,
                                  .perFrame = true,
                                  .findController = false};
// The hero a little above it: 0 < dy < 1.5, seen from half a unit above its position; hidden
// behind the map, he ends the idle or walk step before its timer.
constexpr SightRule kSight{
    .dyMin = 0, .dyMax = 1.5f, .distance = 5, .rayHeight = 0.5f, .hiddenEndsReason = true};
// A patrol point nearer than this is reached.
constexpr float kArrival = 1.5f;
// The chase ends beyond 1.5 units from one unit above it.
constexpr float kLostBandCentre = 1;
// Around the centre of 1 this keeps the chase going from 0.5 below to 2.5 above. That is wider
// than the 0 to 1.5 at which he is first seen, so a small step up or down does not end a chase
// just begun.
constexpr float kLostBand = 1.5f;
constexpr float kDeathFade = 4;

constexpr const char* kIdle = "idle";
constexpr const char* kWalking = "walking";
constexpr const char* kAttack = "attack";
constexpr const char* kHit = "hit";
constexpr const char* kDeath = "death";

}  // namespace

void Caterspillar::Reflect(engine::ClassBuilder<Caterspillar>& c) {
    ReflectWalkingKit(c);
    c.Field("InitialSpeed", &Caterspillar::InitialSpeed)
        .Field("ShieldObject", &Caterspillar::ShieldObject);
}

Caterspillar::Caterspillar() : WalkingEnemyKit(*this, kKit, kWalk) {
    _type = NPCtype::Large;
}

void Caterspillar::KitAwake() {
    WalkingEnemyKit::KitAwake();
    // Taken after the base has awoken, so that a speed settled there is the one remembered.
    InitialSpeed = RunSpeed;
}

void Caterspillar::LivingRestore() {
    // A restore does not keep a running bite: nothing would play "attack" again to free it.
    MovementBlocked = false;
    // A bite cut off by the restore may not reach its deactivating event, which would leave the
    // parts hurting.
    DamagePartsOff();
}

void Caterspillar::MakeFSM() {
    fsm =
        MakeWalkerMachine(std::make_shared<CaterspillarIdleState>(
                              *this, IdleConfig{.animation = kIdle, .sight = kSight}),
                          std::make_shared<CaterspillarWalkState>(*this),
                          std::make_shared<CaterspillarChasePlayerState>(*this),
                          std::make_shared<CaterspillarDamagedState>(
                              *this, DamagedConfig{.hitAnimation = kHit, .deathFade = kDeathFade}),
                          StateID::Idle);
}

void Caterspillar::Death() {
    // The shield is a separate object and goes at once, while the body stays for its death
    // animation. Removal is not started here: the fade time was given to the damaged state in
    // MakeFSM.
    if (engine::GameObject* shield = ShieldObject.Get()) engine::Destroy(shield);
    RaiseDied();
    PlayOnce(kDeath);
    StopDamagePartBodies();
    CoinsOnDeath();
}

void Caterspillar::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == SlowerEvent) {
        // Worked out from InitialSpeed and not from the current speed, so two slowing events in a
        // row do not slow it twice.
        RunSpeed = InitialSpeed / SlowDivisor;
    } else if (e.Name() == FasterEvent) {
        RunSpeed = InitialSpeed;
    } else if (e.Name() == ActivateDamageEvent) {
        DamagePartsOn();
    } else if (e.Name() == DeactivateDamageEvent) {
        DamagePartsOff();
    }
}

void Caterspillar::HandleCompleteEvent(engine::TrackEntry* entry) {
    // The damaging parts are left to their own event here, since an attack that ran to its end has
    // passed it.
    if (entry->AnimationName() == kAttack) MovementBlocked = false;
}

void Caterspillar::HandleInterruptEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() != kAttack) return;
    MovementBlocked = false;
    // A broken-off bite may have switched the parts on without reaching the event that switches
    // them off.
    DamagePartsOff();
}

void Caterspillar::HandleStartEvent(engine::TrackEntry* entry) {
    // Each start of the crawl, not each of its loops.
    if (entry->AnimationName() == kWalking) Sound("Move_", 2);
}

CaterspillarWalkState::CaterspillarWalkState(Caterspillar& owner)
    : WalkerPatrolState(
          owner, PatrolConfig{.animation = kWalking, .sight = kSight, .arrivalDistance = kArrival}),
      owner_(owner) {}

void CaterspillarWalkState::DoBeforeLeaving() {
    WalkerPatrolState::DoBeforeLeaving();
    // The crawl may be left in its slowed phase; without this the next state would start at the
    // reduced speed.
    owner_.RunSpeed = owner_.InitialSpeed;
}

CaterspillarChasePlayerState::CaterspillarChasePlayerState(Caterspillar& owner)
    : WalkerChaseState(owner, ChaseConfig{.alarmAnimation = nullptr,
                                          .runAnimation = kWalking,
                                          .attackRange = Caterspillar::BiteRange,
                                          .runSpeed = 1,
                                          .lostBandCentre = kLostBandCentre,
                                          .lostBand = kLostBand}) {}

void CaterspillarChasePlayerState::DoBeforeLeaving() {
    WalkerChaseState::DoBeforeLeaving();
    // The chase can end in mid-bite, after the parts were switched on.
    npc.DamagePartsOff();
}

void CaterspillarChasePlayerState::Act() {
    engine::SkeletonAnimation* skeleton = npc.AnimationSystem.Get();
    // Without an animation state a bite could not play, and no completion would come to clear
    // MovementBlocked, so the whole step is skipped.
    if (skeleton == nullptr || skeleton->State() == nullptr) return;
    WalkerChaseState::Act();
}

void CaterspillarChasePlayerState::Attack() {
    npc.Move(0);
    npc.Sound("Attack_", 3);
    npc.PlayOnce(kAttack);
    // Set after PlayOnce: if that call interrupts an earlier attack, the interrupt handler clears
    // the flag, and the new bite would then be free to move.
    npc.MovementBlocked = true;
}

}  // namespace game
