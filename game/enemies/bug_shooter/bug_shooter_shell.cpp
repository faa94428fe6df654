/*
 * Throws a shell along a ballistic arc and blows it up at its first trigger contact. Start calls
 * Launch, which works out the velocity from the target, the climb height and the shooter's scale,
 * so the creator has to set InstantiatedFrom and ToPosition before Start runs. The contact handler
 * deals the damage at once, then leaves the effect and the delayed removal to Destruction.
 */
#include "game/enemies/bug_shooter/bug_shooter_shell.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/physics.hpp"
#include "game/enemies/bug_shooter/bug_shooter.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(BugShooterShell, "Assets.Scripts.NPC.BugShooterShell",
                engine::kScriptComponentClassName);

void BugShooterShell::Reflect(engine::ClassBuilder<BugShooterShell>& c) {
    c.Field("ExplosionDamageRadius", &BugShooterShell::ExplosionDamageRadius)
        .Field("ToPosition", &BugShooterShell::ToPosition)
        .Field("YOffsetToReach", &BugShooterShell::YOffsetToReach)
        .Field("InstantiatedFrom", &BugShooterShell::InstantiatedFrom)
        .Field("Transform", &BugShooterShell::Transform)
        .Field("AnimationSystem", &BugShooterShell::AnimationSystem)
        .Field("Rigidbody", &BugShooterShell::Rigidbody)
        .Field("SpriteVisual", &BugShooterShell::SpriteVisual);
    c.SequenceMethod("Destruction", &BugShooterShell::Destruction);
}

SoundAdditionalEvent& BugShooterShell::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void BugShooterShell::Start() {
    Launch();
}

bool BugShooterShell::Launch() {
    engine::Rigidbody2D* body = Rigidbody.Get();
    engine::Transform* own = Transform.Get();
    BugShooter* shooter = InstantiatedFrom.Get();
    if (body == nullptr || own == nullptr || shooter == nullptr) {
        engine::Log::Error(Name() + ": needs its Rigidbody, Transform and shooter to launch");
        return false;
    }
    // The 3D gravity's magnitude, as the arc was designed; the shell then falls under the 2D one.
    const float g = engine::Physics::Gravity().Magnitude();
    // Written as negated comparisons so that NaN is refused along with zero and negative values;
    // either would spoil the root or the division below.
    if (!(g > 0) || !(YOffsetToReach > 0)) {
        engine::Log::Error(Name() + ": no arc with gravity " + std::to_string(g) +
                           " and YOffsetToReach " + std::to_string(YOffsetToReach) +
                           "; it keeps its velocity");
        return false;
    }
    // Rising to height h takes vy = sqrt(2gh), and t is the time up and back down to launch
    // height. With g = 9.81 and h = 3, vy is about 7.67 and t about 1.56 s. From x = 10 to a
    // target at 2 with s = 1, vx = (2 - 10 + 1) / 1.56, about -4.5.
    const float vy = std::sqrt(2 * g * YOffsetToReach);
    const float t = 2 * vy / g;
    const float s = engine::Mathf::Sign(shooter->GetTransform()->LocalScale().x);
    const float vx = (ToPosition.x - own->Position().x + s) / t;
    body->SetVelocity({vx, vy});
    return true;
}

// Whatever is touched sets off the blast; the hero is then judged by the distance between the two
// positions, not by the contact. A dead or vanished shooter takes away the damage, but the shell
// still explodes.
void BugShooterShell::OnTriggerEnter2D(engine::Collider2D*) {
    BugShooter* shooter = InstantiatedFrom.Get();
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (shooter != nullptr && shooter->HitPoints() > 0 && hero != nullptr) {
        const engine::Vector2 at(GetTransform()->Position());
        if (engine::Vector2::Distance(engine::Vector2(hero->GetTransform()->Position()), at) <
            ExplosionDamageRadius)
            hero->ApplyDamage(1, false);
    }
    StartSequence("Destruction", Destruction());
}

engine::Sequence BugShooterShell::Destruction() {
    if (engine::SpriteRenderer* sprite = SpriteVisual.Get()) sprite->SetEnabled(false);
    // Out of the simulation the shell stops where it is and makes no further contacts while the
    // effect plays.
    if (engine::Rigidbody2D* body = Rigidbody.Get()) body->SetSimulated(false);
    SoundEvent().Invoke("Boom_", true, 1, 3);
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (skeleton->State() != nullptr) skeleton->State()->SetAnimation(0, "animation", false);
    }
    co_await engine::WaitSeconds(ExplosionTime);
    engine::Destroy(GetGameObject());
}

}  // namespace game
