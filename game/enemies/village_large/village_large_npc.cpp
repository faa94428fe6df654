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
    auto idle = std::make_shared<VillageLargeIdleState>(*this, IdleConfig{kIdle, kSight});
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    idle->AddTransition(Transition::LostPlayer, StateID::FollowingPath);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    idle->AddTransition(Transition::Idle, StateID::Idle);
    auto patrol = std::make_shared<VillageLargeFollowPathState>(
        *this, PatrolConfig{kWalkAnimation, kSight, 1.0f});
    patrol->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    patrol->AddTransition(Transition::Idle, StateID::Idle);
    patrol->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto chase = std::make_shared<VillageLargeChasePlayerState>(*this);
    chase->AddTransition(Transition::LostPlayer, StateID::FollowingPath);
    chase->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto damaged = std::make_shared<VillageLargeTakingDmgState>(*this, DamagedConfig{kDamage});
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);

    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(idle);
    fsm->AddState(patrol);
    fsm->AddState(chase);
    fsm->AddState(damaged);
}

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
        DamagePartsOn();
    }
}

void Village_Large_NPC::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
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

bool VillageLargeChasePlayerState::AfterRun() {
    engine::CharacterController2D* controller = npc.Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr) return true;
    const engine::Vector3 corner = box->GetBounds().Min();
    if (!npc.NoGroundAt(corner - engine::Vector3(0, Village_Large_NPC::EdgeProbeDepth, 0)))
        return true;
    npc.PerformTransition(Transition::LostPlayer);
    return false;
}

}  // namespace game
