/*
 * Supplies the animation handlers, death sequence and chase details of a walking melee enemy whose
 * other states come from the shared walker code. The chase state starts a strike and blocks
 * movement; the handlers then switch the damage parts on at the hit event and off when the strike
 * ends or is interrupted. The chase also ends itself when the ground runs out.
 */
#include "game/enemies/village_large/village_large_npc.hpp"

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"

namespace game {

ENGINE_REGISTER(Village_Large_NPC, "Assets.Scripts.NPC.Village_Large_NPC",
                "Assets.Scripts.NPC.NPC");

namespace {

constexpr EnemyKitOptions kKit{.damageSoundMax = 3};
constexpr WalkingKitOptions kWalk{.rebuildAfterAirborne = 0.2f};
constexpr SightRule kSight{};
// A patrol point nearer than this is reached.
constexpr float kArrival = 1.0f;

constexpr const char* kIdle = "01-idle";
constexpr const char* kWalkAnimation = "03-walk";
constexpr const char* kAlarm = "04-alarm";
constexpr const char* kRun = "05-run";
constexpr const char* kStrike = "06-hit";
constexpr const char* kDamage = "07-damage";
constexpr const char* kDeath = "08-death";

}  // namespace

void Village_Large_NPC::Reflect(engine::ClassBuilder<Village_Large_NPC>& c) {
    ReflectWalkingKit(c);
    c.Field("ShieldObject", &Village_Large_NPC::ShieldObject);
}

Village_Large_NPC::Village_Large_NPC() : WalkingEnemyKit(*this, kKit, kWalk) {
    _type = NPCtype::Large;
}

void Village_Large_NPC::MakeFSM() {
    fsm = MakeWalkerMachine(
        std::make_shared<VillageLargeIdleState>(*this, IdleConfig{kIdle, kSight}),
        std::make_shared<VillageLargeFollowPathState>(
            *this, PatrolConfig{kWalkAnimation, kSight, kArrival}),
        std::make_shared<VillageLargeChasePlayerState>(*this),
        std::make_shared<VillageLargeTakingDmgState>(*this, DamagedConfig{kDamage}),
        StateID::FollowingPath);
}

// The old animations are cleared before the death animation starts; in the reverse order the clear
// would take the death animation with it. The shield is optional.
void Village_Large_NPC::Death() {
    if (engine::GameObject* shield = ShieldObject.Get()) engine::Destroy(shield);
    ClearAnimations();
    RaiseDied();
    PlayOnce(kDeath);
    ReleaseConstraints();
    StopDamagePartBodies();
    ReleaseRagdoll(true);
    CoinsOnDeath();
}

void Village_Large_NPC::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == Step) {
        Sound("Step_", 3);
    } else if (e.Name() == Hit) {
        // Damage begins at this event rather than with the animation, so the wind-up of the strike
        // does not hurt.
        DamagePartsOn();
    }
}

void Village_Large_NPC::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    // Undoes both parts of a strike: the block set by Attack and the damage parts switched on by
    // the hit event.
    if (name == kStrike) {
        MovementBlocked = false;
        DamagePartsOff();
    } else if (name == kAlarm) {
        MovementBlocked = false;
    }
}

void Village_Large_NPC::HandleInterruptEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    // An interrupted strike keeps the block; leaving the chase clears it.
    if (name == kStrike) {
        // Without this, a strike interrupted after its hit event would leave the damage parts on.
        DamagePartsOff();
    } else if (name == kAlarm) {
        MovementBlocked = false;
    }
}

VillageLargeChasePlayerState::VillageLargeChasePlayerState(Village_Large_NPC& owner)
    : WalkerChaseState(owner, ChaseConfig{kAlarm, kRun, Village_Large_NPC::StrikeRange}) {}

void VillageLargeChasePlayerState::Attack() {
    npc.MovementBlocked = true;
    npc.Sound("Attack");
    npc.PlayOnce(kStrike);
}

// Returns false just when it has requested the transition out of the chase itself. Without a
// controller or box there is nothing to measure from, so the edge check is skipped and the result
// is true.
bool VillageLargeChasePlayerState::AfterRun() {
    engine::CharacterController2D* controller = npc.Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr) return true;
    const engine::Vector3 corner = box->GetBounds().Min();
    // With the box's lower edge at y 2, the point tested is at y 1.7.
    if (!npc.NoGroundAt(corner - engine::Vector3(0, Village_Large_NPC::EdgeProbeDepth, 0)))
        return true;
    npc.PerformTransition(Transition::LostPlayer);
    return false;
}

}  // namespace game
