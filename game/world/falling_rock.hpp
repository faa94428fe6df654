#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/raycast_hit_2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// A rock that drops from where it is placed (its drop grows with the fourth power of the time)
// until its trigger meets ground on the layer "ParticlesColliders", where it bursts. Its shadow
// on that ground widens from nothing to its full width as the rock comes down. It hurts by its
// "DamageObject" trigger; the hero does not stop it.
class FallingRock : public engine::ScriptComponent {
    ENGINE_CLASS(FallingRock)
  public:
    static constexpr float RayLength = 100;
    static constexpr float SoundDelay = 0.5f;  // seconds

    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::Transform> ShadowTransform;
    engine::Array<engine::SpriteRef> Sprites;
    engine::Handle<engine::SpriteRenderer> SpriteRenderer;
    engine::Handle<engine::ParticleSystem> ParticleSystem;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    SoundAdditionalEvent& SoundEvent();

  private:
    engine::Transform* Rock() const;
    engine::RaycastHit2D CastDown() const;
    engine::Sequence PlaySound();
    // Lands: the burst plays where the rock is, the rock goes.
    void Burst();

    engine::LayerMask _layerMask;
    engine::RaycastHit2D _raycast;
    engine::Vector3 _initialShadowSize;
    engine::Vector3 _initialPosition;
    float _initialDistance = 0;
    float _t = 0;
    static constexpr float _gravity = 9.8f;
    SoundAdditionalEvent _soundEvent;
    bool _landed = false;
};

}  // namespace game
