/*
 * Supplies the animation handlers, death sequence and ranged attack of a walking enemy whose other
 * states come from the shared walker code. In the chase, Attack plays the throwing animation and
 * blocks movement; an event inside that animation calls ThrowFork, which creates, links, turns and
 * launches the fork. The end or interruption of the animation frees the enemy to move.
 */
#include "game/enemies/village_small/village_small_npc.hpp"

#include <cmath>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/enemies/village_small/village_small_fork.hpp"

namespace game {

ENGINE_REGISTER(Village_Small_NPC, "Assets.Scripts.NPC.Village_Small_NPC",
                "Assets.Scripts.NPC.NPC");

namespace {

constexpr EnemyKitOptions kKit{.hitNeedsActive = true, .damageSoundMax = 2};
constexpr WalkingKitOptions kWalk{.rebuildAfterAirborne = 1.0f};
constexpr SightRule kSight{};
// A patrol point nearer than this is reached.
constexpr float kArrival = 1.3f;

constexpr const char* kIdle = "01-idle";
constexpr const char* kWalkAnimation = "02-walk";
constexpr const char* kAlarm = "03-alarm";
constexpr const char* kRun = "04-run";
constexpr const char* kDamage = "06-damage";
constexpr const char* kAttack = "07-attack_distance";
constexpr const char* kDeath = "death";

}  // namespace

void Village_Small_NPC::Reflect(engine::ClassBuilder<Village_Small_NPC>& c) {
    ReflectWalkingKit(c);
    c.Field("ShellTemplate", &Village_Small_NPC::ShellTemplate);
}

Village_Small_NPC::Village_Small_NPC() : WalkingEnemyKit(*this, kKit, kWalk) {
    _type = NPCtype::Small;
}

void Village_Small_NPC::MakeFSM() {
    fsm = MakeWalkerMachine(
        std::make_shared<Village_Small_IdleState>(*this, IdleConfig{kIdle, kSight}),
        std::make_shared<Village_Small_FollowPathState>(
            *this, PatrolConfig{kWalkAnimation, kSight, kArrival}),
        std::make_shared<Village_Small_ChasePlayerState>(*this),
        std::make_shared<Village_Small_TakingDmgState>(*this, DamagedConfig{kDamage}),
        StateID::Idle);
}

// The clear has to come before PlayOnce, or it would remove the death animation just started.
void Village_Small_NPC::Death() {
    RaiseDied();
    ClearAnimations();
    PlayOnce(kDeath);
    ReleaseConstraints();
    StopDamagePartBodies();
    ReleaseRagdoll(false);
    CoinsOnDeath();
}

void Village_Small_NPC::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == Step) {
        Sound("Step_", 2);
    } else if (e.Name() == ThrowForkEvent) {
        ThrowFork();
    }
}

void Village_Small_NPC::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    // Both the alarm and the attack hold the enemy in place, so the end of either lifts the block.
    if (name == kAlarm || name == kAttack) MovementBlocked = false;
}

// An alarm or attack that is cut short does not reach its end, so the block is lifted here too.
void Village_Small_NPC::HandleInterruptEvent(engine::TrackEntry* entry) {
    HandleCompleteEvent(entry);
}

// Returns the new fork, or null when there is no template or no copy was made. A fork lacking a
// holder, sprite or body is still returned, with the matching step skipped.
engine::GameObject* Village_Small_NPC::ThrowFork() {
    engine::GameObject* source = ShellTemplate.Get();
    if (source == nullptr) {
        ReportMissing(NoTemplate, "has no fork template; it throws nothing");
        return nullptr;
    }
    const engine::Vector3 me = Position();
    const float s = Facing();
    engine::GameObject* fork = engine::Instantiate(source, me + engine::Vector3(s, 0.5f, -1),
                                                   engine::Quaternion::Identity());
    if (fork == nullptr) return nullptr;
    fork->SetActive(true);
    if (auto* holder = fork->GetComponent<NPCShellHolder>()) holder->AttachedToNpc = this;
    // The copy is created without the thrower's mirroring, so its sprite is flipped instead. The
    // sprite named by the fork component is preferred, then a renderer on the fork object itself.
    if (GetTransform()->LocalScale().x < 0) {
        auto* component = fork->GetComponent<VillageSmallFork>();
        engine::SpriteRenderer* sprite =
            component != nullptr ? component->SpriteVisual.Get() : nullptr;
        if (sprite == nullptr) sprite = fork->GetComponent<engine::SpriteRenderer>();
        if (sprite != nullptr) sprite->SetFlipX(true);
    }
    engine::Transform* hero = HeroTransform();
    // The direction is measured from this point, not from where the fork appears. With the enemy
    // at (10, 0) and s = 1, the fork appears at (11, 0.5) and the aim point is (12, 0.5); a hero
    // at (4, 0.5) gives the direction (-1, 0). Without a hero the result is the same here, -s
    // along x.
    const engine::Vector3 aim = me + engine::Vector3(2 * s, 0.5f, 0);
    const engine::Vector2 direction =
        hero != nullptr ? (engine::Vector2(hero->Position()) - engine::Vector2(aim)).Normalized()
                        : engine::Vector2(-s, 0);
    // The fork flies along its own up axis, while atan2 measures from the x axis, hence the 90
    // degrees less. Direction (-1, 0) is 180 degrees, so the fork is turned by 90 and its up axis
    // points left.
    const float angle = std::atan2(direction.y, direction.x) * engine::kRad2Deg - 90;
    fork->GetTransform()->SetEulerAngles(engine::Vector3(0, 0, angle));
    if (auto* body = fork->GetComponent<engine::Rigidbody2D>()) {
        // Must be read after the rotation is set, because it gives the direction of the impulse.
        const engine::Vector3 up = fork->GetTransform()->Up();
        body->AddForce(engine::Vector2(up.x, up.y) * ForkImpulse, engine::ForceMode2D::Impulse);
    }
    return fork;
}

Village_Small_ChasePlayerState::Village_Small_ChasePlayerState(Village_Small_NPC& owner)
    : WalkerChaseState(owner, ChaseConfig{kAlarm, kRun, Village_Small_NPC::ThrowRange}) {}

void Village_Small_ChasePlayerState::DoBeforeLeaving() {
    // However the chase ends, no damage part is left switched on.
    npc.DamagePartsOff();
    WalkerChaseState::DoBeforeLeaving();
}

// This just starts the animation; the fork leaves the hand at the throw event.
void Village_Small_ChasePlayerState::Attack() {
    npc.Sound("Attack");
    npc.PlayOnce(kAttack);
    // Set after PlayOnce, so that an interrupted alarm reported during that call cannot clear the
    // new block.
    npc.MovementBlocked = true;
}

}  // namespace game
