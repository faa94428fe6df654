/*
 * Flies a bullet forward, ends it after its lifetime or at its first effective contact, and
 * applies what that contact causes. OnEnable resets the clock and starts the sequence that mirrors
 * the trail; Update then moves the bullet and counts its time. OnTriggerEnter2D picks one outcome
 * per contact and uses MakeHitEffect for the visible part of it.
 */
#include "game/player/player_shell.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/enemies/bullet_shield.hpp"
#include "game/enemies/npc_additional_part.hpp"
#include "game/world/door_break.hpp"

namespace game {

ENGINE_REGISTER(PlayerShell, "Assets.Scripts.CharacterControlling.PlayerShell",
                engine::kScriptComponentClassName);

void PlayerShell::Reflect(engine::ClassBuilder<PlayerShell>& c) {
    using S = PlayerShell;
    c.Field("Direction", &S::Direction)
        .Field("Speed", &S::Speed)
        .Field("Transform", &S::Transform)
        .Field("_time", &S::_time, engine::Private)
        .Field("Animator", &S::Animator)
        .Field("ParticleSystem", &S::ParticleSystem)
        .Field("HitEffectTemplate", &S::HitEffectTemplate);
    c.Method("InitializeParticleSystem", &S::InitializeParticleSystem);
    c.SequenceMethod("ParticleInitializer", &S::ParticleInitializer);
}

void PlayerShell::OnEnable() {
    if (engine::Animator* animator = Animator.Get(); animator != nullptr && animator->Enabled())
        animator->Play("BulletShellAnimation");
    Transform = GetTransform();
    // Lifetime counts from the last enabling, so a bullet switched off and on again gets its full
    // time.
    _time = 0;
    StartSequence("ParticleInitializer", ParticleInitializer());
}

void PlayerShell::InitializeParticleSystem() {
    StartSequence("ParticleInitializer", ParticleInitializer());
}

engine::Sequence PlayerShell::ParticleInitializer() {
    // The wait leaves the code that created the bullet the rest of the frame to set its scale,
    // whose sign is read next.
    co_await engine::EndOfFrame();
    if (GetTransform()->LocalScale().x >= 0) co_return;
    engine::ParticleSystem* trail = ParticleSystem.Get();
    if (trail == nullptr) co_return;
    // Mirroring about the vertical axis negates the emitter's x offset, its z turn and the
    // sideways velocity: an offset of 0.5 with a turn of 30 becomes -0.5 with -30. The shape's x
    // and y turns are set to 0.
    engine::ParticleSystem::ShapeModule& shape = trail->Shape();
    shape.position = {-shape.position.x, shape.position.y, shape.position.z};
    shape.rotation = {0, 0, -shape.rotation.z};
    trail->VelocityOverLifetime().xMultiplier = -trail->VelocityOverLifetime().xMultiplier;
}

void PlayerShell::Update() {
    const float dt = engine::Time::DeltaTime();
    _time += dt;
    if (_time > Lifetime) engine::Destroy(GetGameObject());
    // The move is in the bullet's own axes, so a rotated bullet flies along its rotated Direction.
    // With Direction (-1, 0), Speed 10 and a step of 0.02 s it moves 0.2 units.
    GetTransform()->Translate(engine::Vector3(Direction.x, Direction.y, 0) * dt * Speed,
                              engine::Space::Self);
}

engine::GameObject* PlayerShell::MakeHitEffect(BulletHitHolder::HitType kind) {
    engine::GameObject* source = HitEffectTemplate.Get();
    if (source == nullptr) {
        engine::Log::Error("PlayerShell: " + Name() +
                           " has no hit effect template; no effect shows");
        return nullptr;
    }
    const engine::Vector3 p = GetTransform()->Position();
    // The effect takes x and y from the bullet but a fixed depth, whatever depth the bullet flies
    // at.
    engine::GameObject* effect = engine::Instantiate(source, engine::Vector3(p.x, p.y, HitEffectZ),
                                                     engine::Quaternion::Identity());
    if (effect == nullptr) return nullptr;
    // A template kept in the scene is switched off.
    effect->SetActive(true);
    if (auto* holder = effect->GetComponent<BulletHitHolder>()) holder->Hit = kind;
    return effect;
}

void PlayerShell::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other->GetGameObject();
    const NPCAdditionalPart* part = go->GetComponent<NPCAdditionalPart>();
    NPC* npc = part != nullptr ? part->ConnectedNpc.Get() : nullptr;
    // The order of the branches decides the outcome: a living enemy's part is treated as such
    // whatever its name or tag. A dead enemy's part falls through to the name and tag tests, and
    // if neither matches the bullet flies on.
    if (npc != nullptr && npc->HitPoints() >= 1) {
        const bool hurts = npc->Type() == NPCtype::Small;
        MakeHitEffect(hurts ? BulletHitHolder::HitType::Hit : BulletHitHolder::HitType::Shield);
        if (hurts) npc->ApplyDamageWithDelay(1, 0);
        engine::Destroy(GetGameObject());
    } else if (go->Name() == "Shield") {
        if (BulletShield* shield = go->GetComponent<BulletShield>()) {
            shield->HitLightUp(engine::Vector2(GetTransform()->Position()));
        } else {
            engine::Log::Error("PlayerShell: " + go->Name() +
                               " is named \"Shield\" but has no BulletShield; it does not flash");
        }
        // The bullet ends even when the component is absent; only the flash depends on it.
        engine::Destroy(GetGameObject());
    } else if (go->CompareTag("Breakable")) {
        MakeHitEffect(BulletHitHolder::HitType::Shield);
        if (DoorBreak* door = DoorBreak::Of(go, "PlayerShell")) door->Destruct();
        engine::Destroy(GetGameObject());
    }
}

}  // namespace game
