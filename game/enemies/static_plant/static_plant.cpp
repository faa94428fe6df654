/*
 * Drives a rooted shooter from its animation callbacks. The fight state starts the attack
 * animation; its start event speeds playback up, its named events launch shells through Shoot, and
 * its end restores the speed and sets CanShoot, which lets the fight state count again. A hit
 * moves the machine to the damaged state, and the end of the damage animation brings a living
 * plant back.
 */
#include "game/enemies/static_plant/static_plant.hpp"

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/enemies/npc_shell_holder.hpp"

namespace game {

ENGINE_REGISTER(StaticPlant, "Assets.Scripts.NPC.StaticPlant", "Assets.Scripts.NPC.NPC");

namespace {

constexpr EnemyKitOptions kKit{.damageCooldown = 0.45f,
                               .damageSoundMax = 3,
                               .wakeTransition = Transition::SawPlayer,
                               .enableCollidersOnRestore = true,
                               .fade = CorpseFade::AlphaTimeLeftCapped};

constexpr const char* kReaction = "2.Reaction";
constexpr const char* kIdle = "3.Idle";
constexpr const char* kAttack = "4.Attack";
constexpr const char* kDamage = "5.Damag";
constexpr const char* kDeath = "6.Death";

}  // namespace

void StaticPlant::Reflect(engine::ClassBuilder<StaticPlant>& c) {
    ReflectKit(c);
    c.Field("CanShoot", &StaticPlant::CanShoot)
        .Field("ShootOffsetVectors", &StaticPlant::ShootOffsetVectors)
        .Field("ShellTemplate", &StaticPlant::ShellTemplate);
}

StaticPlant::StaticPlant() : EnemyKit(*this, kKit) {}

// CanShoot is passed by reference, so the fight state and the animation handlers below work on one
// flag. The plant must therefore outlive its states.
void StaticPlant::MakeFSM() {
    auto fight = std::make_shared<StaticPlantFightState>(
        *this, CanShoot, ShootInterval, RootedFightConfig{kIdle, kAttack, "Attack_", 3});
    fight->AddTransition(Transition::TakingDmg, StateID::Dmg);
    fight->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto damaged = std::make_shared<StaticPlantDamagedState>(
        *this, RootedDamagedConfig{kDamage, kDeath, DeathFade});
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    // A further hit during the damage animation maps to the same state again.
    damaged->AddTransition(Transition::TakingDmg, StateID::Dmg);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(fight);
    fsm->AddState(damaged);
}

void StaticPlant::HandleStartEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() != kAttack) return;
    // The scale belongs to the whole animation state, not to this entry, so the end of the attack
    // has to set it back to 1.
    if (engine::AnimationState* state = AnimationState()) state->SetTimeScale(AttackTimeScale);
}

// CanShoot starts false, so the end of the reaction is what first lets the attack timer run. The
// hit point check keeps a dead plant in the damaged state.
void StaticPlant::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kAttack) {
        if (engine::AnimationState* state = AnimationState()) state->SetTimeScale(1);
        CanShoot = true;
    } else if (name == kReaction) {
        CanShoot = true;
    } else if (name == kDamage && _hitPoints > 0) {
        PerformTransition(Transition::SawPlayer);
    }
}

// An attack cut short by a hit must also give back normal speed and the flag, or the next
// animations would run at double speed.
void StaticPlant::HandleInterruptEvent(engine::TrackEntry* entry) {
    HandleCompleteEvent(entry);
}

void StaticPlant::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == ShootLeftEventName) {
        Shoot(0, true);
    } else if (e.Name() == ShootRightEventName) {
        // The right shell is not linked to the plant, so it never hurts by contact.
        Shoot(1, false);
    }
}

engine::GameObject* StaticPlant::Shoot(int offsetIndex, bool attach) {
    // With one offset in the array, index 0 passes and index 1 is skipped.
    if (offsetIndex >= ShootOffsetVectors.Length()) {
        engine::Log::Error(Name() + ": ShootOffsetVectors has no element " +
                           std::to_string(offsetIndex) + "; that shot is skipped");
        return nullptr;
    }
    engine::GameObject* source = ShellTemplate.Get();
    if (source == nullptr) {
        ReportMissing(NoTemplate, "has no shell template; it shoots nothing");
        return nullptr;
    }
    const engine::Vector3 offset = ShootOffsetVectors[offsetIndex];
    const float scaleX = GetTransform()->LocalScale().x;
    // An offset of (2, 1) puts the shell 2 to the right at scale x 1 and 2 to the left at scale x
    // -1, always 1 up. The offset's own z is ignored.
    const engine::Vector3 at =
        Position() + engine::Vector3(offset.x * engine::Mathf::Sign(scaleX), offset.y, 0);
    engine::GameObject* shell = engine::Instantiate(source, at, engine::Quaternion::Identity());
    if (shell == nullptr) return nullptr;
    shell->SetActive(true);
    if (attach) {
        if (auto* holder = shell->GetComponent<NPCShellHolder>()) holder->AttachedToNpc = this;
    }
    // The scale gives both direction and strength here: 1 pushes with -500, -1 with 500, and 0.5
    // with -250.
    if (auto* body = shell->GetComponent<engine::Rigidbody2D>())
        body->AddForce(engine::Vector2(-ShellForce * scaleX, 0), engine::ForceMode2D::Force);
    return shell;
}

}  // namespace game
