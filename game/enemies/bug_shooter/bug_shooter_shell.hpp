#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

class BugShooter;

// The bug shooter's shell: at its start it launches itself on an arc that climbs YOffsetToReach
// and comes down at ToPosition (one unit short, towards the shooter); at its first contact it
// blows up, hurting the hero by 1 within ExplosionDamageRadius while its shooter lives.
class BugShooterShell : public engine::ScriptComponent {
    ENGINE_CLASS(BugShooterShell)
  public:
    static constexpr float ExplosionTime = 0.867f;  // from the blast to removal

    float ExplosionDamageRadius = 2.1f;
    engine::Vector3 ToPosition;
    float YOffsetToReach = 3;
    engine::Handle<BugShooter> InstantiatedFrom;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Rigidbody2D> Rigidbody;
    engine::Handle<engine::SpriteRenderer> SpriteVisual;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // The launch velocity; false (logged, velocity untouched) when the settings give no arc.
    bool Launch();
    engine::Sequence Destruction();
    SoundAdditionalEvent& SoundEvent();

  private:
    SoundAdditionalEvent _soundEvent;
};

}  // namespace game
