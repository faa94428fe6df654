/*
 * Runs a thrown projectile from its appearance to its removal. OnEnable resets the age and may
 * hold the colliders off for a moment; Update removes the object once the age passes its limit. An
 * accepted contact starts Break, which hides and bursts the fork or fades it out.
 */
#include "game/enemies/village_small/village_small_fork.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(VillageSmallFork, "Assets.Scripts.NPC.VillageSmallFork",
                engine::kScriptComponentClassName);

void VillageSmallFork::Reflect(engine::ClassBuilder<VillageSmallFork>& c) {
    using F = VillageSmallFork;
    c.Field("DestroyOnTime", &F::DestroyOnTime)
        .Field("RemoveDamageOnCollision", &F::RemoveDamageOnCollision)
        .Field("HardColliderDisableTime", &F::HardColliderDisableTime)
        .Field("_timeAlive", &F::_timeAlive, engine::Private)
        .Field("SpriteVisual", &F::SpriteVisual)
        .Field("Collider", &F::Collider)
        .Field("HardCollider", &F::HardCollider)
        .Field("Particles", &F::Particles)
        .Field("_color", &F::_color, engine::Private);
}

namespace {

void Enable(const engine::Handle<engine::BoxCollider2D>& collider, bool enabled) {
    if (engine::BoxCollider2D* c = collider.Get()) c->SetEnabled(enabled);
}

}  // namespace

void VillageSmallFork::OnEnable() {
    _timeAlive = 0;
    // The sprite's present colour is kept as the starting point of the fade in Break.
    if (engine::SpriteRenderer* sprite = SpriteVisual.Get()) _color = sprite->GetColor();
    if (HardCollider) StartSequence("DisableHardCollider", DisableHardCollider());
}

// Both colliders stay off for the delay, the trigger included. A fork without a hard collider
// skips this, and its trigger is left as it is.
engine::Sequence VillageSmallFork::DisableHardCollider() {
    Enable(HardCollider, false);
    Enable(Collider, false);
    co_await engine::WaitSeconds(HardColliderDisableTime);
    Enable(HardCollider, true);
    Enable(Collider, true);
}

void VillageSmallFork::Update() {
    _timeAlive += engine::Time::DeltaTime();
    // The age keeps counting during a burst or fade, so with a lifetime of 3 a fork that breaks at
    // 2.5 is gone soon after 3.
    if (_timeAlive > DestroyOnTime) engine::Destroy(GetGameObject());
}

void VillageSmallFork::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_breaking || _timeAlive < IgnoreContactsTime || !RemoveDamageOnCollision) return;
    // The hero's trigger collider: the hero's body trigger takes the hit, the fork flies on.
    if (other->CompareTag("GameController")) return;
    // Set before the sequence starts, so that a second contact cannot start another one.
    _breaking = true;
    StartSequence("Break", Break());
}

engine::Sequence VillageSmallFork::Break() {
    engine::SpriteRenderer* sprite = SpriteVisual.Get();
    if (engine::ParticleSystem* particles = Particles.Get()) {
        if (sprite != nullptr) sprite->SetEnabled(false);
        Enable(Collider, false);
        Enable(HardCollider, false);
        particles->Play();
        co_await engine::WaitSeconds(BurstTime);
        engine::Destroy(GetGameObject());
        co_return;
    }
    Enable(Collider, false);
    // Alpha drops by 1 per second: from 1 it takes about 0.9 seconds to reach 0.1.
    while (_color.a > FadeEndAlpha) {
        _color.a -= engine::Time::DeltaTime();
        // The handle is read again after each wait, since the sprite may have gone in the
        // meantime.
        if ((sprite = SpriteVisual.Get()) != nullptr) sprite->SetColor(_color);
        co_await engine::NextFrame();
    }
    engine::Destroy(GetGameObject());
}

}  // namespace game
