#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

// The small village enemy's fork: a short-lived projectile (tag "DamageObject", with an
// NPCShellHolder) that hurts the hero through his body trigger while its thrower lives. It ends
// when its lifetime is over or at its first accepted contact: with particles it bursts, without
// them it fades.
class VillageSmallFork : public engine::ScriptComponent {
    ENGINE_CLASS(VillageSmallFork)
  public:
    // Contacts this soon after it appears are ignored (its thrower's own colliders).
    static constexpr float IgnoreContactsTime = 0.1f;
    static constexpr float BurstTime = 1;  // seconds from the burst to removal
    static constexpr float FadeEndAlpha = 0.1f;

    float DestroyOnTime = 3;  // lifetime, seconds
    bool RemoveDamageOnCollision = true;
    float HardColliderDisableTime = 0.1f;
    engine::Handle<engine::SpriteRenderer> SpriteVisual;
    engine::Handle<engine::BoxCollider2D> Collider;      // the trigger
    engine::Handle<engine::BoxCollider2D> HardCollider;  // optional
    engine::Handle<engine::ParticleSystem> Particles;    // optional burst

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    bool Breaking() const { return _breaking; }

  private:
    engine::Sequence DisableHardCollider();
    engine::Sequence Break();

    float _timeAlive = 0;
    engine::Color _color;
    bool _breaking = false;
};

}  // namespace game
