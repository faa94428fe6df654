/*
 * Drives a stationary shooter through idle, damaged and shooting states, moved on by distance
 * checks and by animation callbacks. The shooting state plays the attack and clears CanShoot; the
 * skeleton event inside that animation calls Shoot, and the attack's end or interruption sets
 * CanShoot again, which lets the next Act repeat it. A hit leads to the damaged state, which
 * either plays a reaction that ends in the shooting state or carries out the death.
 */
#include "game/enemies/bug_shooter/bug_shooter.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/enemies/bug_shooter/bug_shooter_shell.hpp"
#include "game/enemies/npc_shell_holder.hpp"

namespace game {

ENGINE_REGISTER(BugShooter, "Assets.Scripts.NPC.BugShooter", "Assets.Scripts.NPC.NPC");

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr EnemyKitOptions kKit{.damageCooldown = 0.2f,
                               .damageSoundMax = 3,
                               .wakeTransition = Transition::Idle,
                               .fade = CorpseFade::FastLastSecond,
                               .dropHitsWhenDead = true,
                               .stampLandedHit = true};

constexpr const char* kIdle = "idle";
constexpr const char* kAttack = "attack";
constexpr const char* kHit = "hit";
constexpr const char* kDeath = "death";

}  // namespace

void BugShooter::Reflect(engine::ClassBuilder<BugShooter>& c) {
    ReflectKit(c);
    c.Field("CanShoot", &BugShooter::CanShoot).Field("ShellTemplate", &BugShooter::ShellTemplate);
}

BugShooter::BugShooter() : EnemyKit(*this, kKit) {}

void BugShooter::MakeFSM() {
    auto idle = std::make_shared<BugShooterIdleState>(*this);
    // A self-edge, because the kit's wake transition is also Idle and may arrive while idle is
    // current.
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto damaged = std::make_shared<BugShooterDamagedState>(*this);
    // Another hit during the reaction leads back into this state, where its damage is taken in
    // turn.
    damaged->AddTransition(Transition::TakingDmg, StateID::Dmg);
    damaged->AddTransition(Transition::Idle, StateID::Idle);
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto shooting = std::make_shared<BugShooterShootingState>(*this);
    shooting->AddTransition(Transition::TakingDmg, StateID::Dmg);
    shooting->AddTransition(Transition::Idle, StateID::Idle);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(idle);
    fsm->AddState(damaged);
    fsm->AddState(shooting);
}

float BugShooter::HeroDistance() {
    engine::Transform* hero = HeroTransform();
    // Infinity fails the idle state's "<" test and passes the shooting state's ">=" test, so
    // without a hero the shooter settles in idle.
    if (hero == nullptr) return std::numeric_limits<float>::infinity();
    return Vector2::Distance(Vector2(Position()), Vector2(hero->Position()));
}

void BugShooter::Death() {
    RaiseDied();
    PlayOnce(kDeath);
    CoinsOnDeath();
    DestroyInTime(DeathFade);
}

void BugShooter::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kHit) {
        // Goes to shooting whatever the distance; if the hero has left meanwhile, that state's
        // Reason sends the shooter back to idle.
        PerformTransition(Transition::SawPlayer);
    } else if (name == kAttack) {
        CanShoot = true;
    }
}

void BugShooter::HandleInterruptEvent(engine::TrackEntry* entry) {
    // An interrupted attack does not reach its completion, so without this CanShoot could stay
    // false and block the next attack.
    if (entry->AnimationName() == kAttack) CanShoot = true;
}

void BugShooter::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == ShootEventName) Shoot();
}

BugShooterShell* BugShooter::Shoot() {
    engine::GameObject* source = ShellTemplate.Get();
    if (source == nullptr) {
        ReportMissing(NoTemplate, "has no shell template; it shoots nothing");
        return nullptr;
    }
    engine::Transform* heroTransform = HeroTransform();
    if (heroTransform == nullptr) return nullptr;
    const Vector3 p = Position();
    const Vector3 hero = heroTransform->Position();
    // Shooter at x = 10 facing left (s = 1): a hero level with it at x = 2 is 8 away and on the
    // faced side, so the ray starts at his position. A hero at x = 14 gives a sign of -1, so the
    // lob is short and the ray starts at 10 - 5 * 1 = 5.
    const float s = Facing();
    // Close by, or behind it (a positive scale faces left): the lob lands in front of it.
    const bool shortLob = Vector2::Distance(Vector2(p), Vector2(hero)) < ShortLob ||
                          engine::Mathf::Sign(p.x - hero.x) != s;
    engine::GameObject* copy =
        engine::Instantiate(source, p + Vector3(0, ShellHeight, 0), engine::Quaternion::Identity());
    if (copy == nullptr) return nullptr;
    auto* shell = copy->GetComponent<BugShooterShell>();
    if (shell == nullptr) {
        ReportMissing(NoTemplate, "has a shell template without BugShooterShell");
        // Without its script the copy could neither launch nor remove itself, so it is not left in
        // the scene.
        engine::Destroy(copy);
        return nullptr;
    }
    shell->InstantiatedFrom = this;
    if (shortLob) {
        if (auto* holder = copy->GetComponent<NPCShellHolder>()) holder->AttachedToNpc = this;
    }
    static const engine::LayerMask kMapMask = engine::Layers::GetMask({"Map"});
    const Vector2 from = shortLob ? Vector2(p.x - ShortLob * s, p.y) : Vector2(hero.x, hero.y);
    // When no map lies within GroundRay below the start, ToPosition keeps the value copied from
    // the template.
    if (engine::RaycastHit2D hit =
            engine::Physics2D::Raycast(from, Vector2(0, -1), GroundRay, kMapMask))
        shell->ToPosition = Vector3(hit.point.x, hit.point.y, 0);
    // Activated last, since the shell's Start computes its launch from InstantiatedFrom and
    // ToPosition.
    copy->SetActive(true);
    return shell;
}

BugShooterIdleState::BugShooterIdleState(BugShooter& owner) : npc(owner) {
    stateID = StateID::Idle;
}

void BugShooterIdleState::DoBeforeEntering() {
    npc.PlayLoop(kIdle);
}

void BugShooterIdleState::Reason() {
    // Strictly less here and "greater or equal" in the shooting state: at exactly 14 units the
    // shooter idles, and the two tests cannot both hold for one distance.
    if (npc.HeroDistance() < BugShooter::ShootRange) npc.SetTransition(Transition::SawPlayer);
}

BugShooterDamagedState::BugShooterDamagedState(BugShooter& owner) : npc(owner) {
    stateID = StateID::Dmg;
}

void BugShooterDamagedState::DoBeforeEntering() {
    // False means it survived the hit. After a death no transition follows: the completion handler
    // reacts only to "hit" and "attack", so the finished death animation leaves the machine in
    // this state.
    if (!npc.TakeLastDamage()) {
        npc.HitReaction(kHit);
        return;
    }
    npc.DeathShakeAndDelay();
    npc.Death();
    npc.Sound("Death");
    npc.DisableOwnColliders();
}

BugShooterShootingState::BugShooterShootingState(BugShooter& owner) : npc(owner) {
    stateID = StateID::ChasingPlayer;
}

void BugShooterShootingState::DoBeforeEntering() {
    // Keeps an attack from replacing the death animation.
    if (npc.HitPoints() <= 0) return;
    // An earlier attack may have left the flag false; set here, it cannot hold up the first Act.
    npc.CanShoot = true;
    npc.PlayOnce(kAttack);
}

void BugShooterShootingState::Reason() {
    if (npc.HeroDistance() >= BugShooter::ShootRange) npc.SetTransition(Transition::Idle);
}

void BugShooterShootingState::Act() {
    if (!npc.CanShoot || npc.HitPoints() <= 0) return;
    npc.PlayOnce(kAttack);
    npc.Sound("Attack_", 3);
    // Cleared after PlayOnce: should starting the animation interrupt an attack still running, the
    // interrupt handler sets the flag, and clearing it earlier would be undone.
    npc.CanShoot = false;
}

}  // namespace game
