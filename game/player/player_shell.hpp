#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/particle_system.hpp"
#include "game/enemies/bullet_hit_holder.hpp"

namespace game {

// The hero's bullet: a copy of the hero's ShellTemplate, flying along Direction at Speed for at
// most Lifetime seconds, through level geometry too. Its first contact with a living enemy part
// leaves a hit effect and ends it; only an enemy of kind Small is hurt, every other kind shows
// the shield spark. A shield or a breakable also stops it.
class PlayerShell : public engine::ScriptComponent {
    ENGINE_CLASS(PlayerShell)
  public:
    static constexpr float Lifetime = 3;  // seconds
    // Depth of the hit effect, in front of the level.
    static constexpr float HitEffectZ = -3;

    // (1, 0) or (-1, 0): the hero's facing, set by the shooter.
    engine::Vector2 Direction;
    // World units per second (template value).
    float Speed = 0;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::Animator> Animator;
    // The trail.
    engine::Handle<engine::ParticleSystem> ParticleSystem;
    // The hit effect; a scene object (as a rule switched off) or a template copied at the hit.
    engine::Handle<engine::GameObject> HitEffectTemplate;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // Starts ParticleInitializer again.
    void InitializeParticleSystem();
    // One frame after it starts, a bullet flying left mirrors its trail.
    engine::Sequence ParticleInitializer();

  private:
    // A copy of the hit effect of that kind at the bullet's place; null without a template
    // (logged).
    engine::GameObject* MakeHitEffect(BulletHitHolder::HitType kind);

    float _time = 0;
};

}  // namespace game
