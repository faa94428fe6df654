#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// An icicle that hangs until the hero passes below it within a zone, then falls and stays where
// it lands. Its own trigger hurts the hero (contacts with "Player" or "Leg"), hanging, falling
// or landed.
//
// The body is held (kinematic, at rest) while the icicle hangs and after it lands, and dynamic
// while it falls: a held body still takes part in trigger contacts, which a body taken out of
// the simulation would not.
class WinterIcicle : public engine::ScriptComponent {
    ENGINE_CLASS(WinterIcicle)
  public:
    float ToPlayerFallDistanceY = 6;
    float ToPlayerFallDistanceX = 4;
    engine::Handle<engine::GameObject> FallStartParticlesObject;
    engine::Handle<engine::GameObject> FallEndParticlesObject;
    engine::Handle<engine::Rigidbody2D> Rigidbody;
    engine::Handle<engine::Transform> Transform;
    // Seconds after the release during which a collision does not land it.
    float del = 0.3f;
    bool Fell = false;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    // Starts the fall, once per fall.
    void Fall();
    engine::Sequence FallActivation();
    void CheckpointActivation();

    SoundAdditionalEvent& SoundEvent();

    bool Landed() const { return _landed; }

  private:
    engine::Transform* Icicle() const;
    void Hold();
    static void Switch(const engine::Handle<engine::GameObject>& effect, bool on);

    float _fallTime = 0;
    SoundAdditionalEvent _soundEvent;
    // The fall has been asked for; Fell follows a frame later.
    bool _falling = false;
    bool _landed = false;
};

}  // namespace game
