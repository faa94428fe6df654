#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// A soul, the game's coin. It lies in the level or comes out of a coin box, flies to the hero
// for good once the hero comes within FlightStartDistance, and shrinks away when the hero picks
// it up. Its box collider is the pickup trigger (tag "Soul") and also gates the flight.
//
// Checkpoint snapshots carry its flags but never Boxed and ConnectedWith; before a snapshot it
// turns free once its box is gone, and after a restore it comes back free or boxed (or removes
// itself when its box is gone).
class CoinSoul : public engine::ScriptComponent {
    ENGINE_CLASS(CoinSoul)
  public:
    // Within this 2D distance of the hero (world units) a soul starts flying.
    static constexpr float FlightStartDistance = 2.5f;
    // Share of the remaining gap the flight closes per second.
    static constexpr float FlightRate = 8;
    static constexpr const char* FlyLoop = "Fly";
    static constexpr const char* IdleState = "New State";

    // Shrink rate after pickup, local-scale units per second (scene value).
    float DestructionSpeed = 0;
    // Effects made at the soul's position when it is picked up.
    engine::Handle<engine::GameObject> ToCounterParticlesTemplate;
    engine::Handle<engine::GameObject> OnDestroyParticlesTemplate;
    // The idle bobbing.
    engine::Handle<engine::Animator> Animator;
    // The soul never flies (shown inside a closed box).
    bool BlockFlying = false;
    // Set by the hero's pickup; a collected soul is not picked up again.
    bool WasCollected = false;
    // The soul belongs to a coin box, which the HUD counts instead of the soul.
    bool Boxed = false;
    // The transform of the box (or enemy) the soul belongs to.
    engine::Handle<engine::Transform> ConnectedWith;

    void OnEnable() override;
    void Update() override;

    // The hero's pickup: switches the pickup trigger off and starts the shrinking.
    void InitiateDestruction();
    engine::Sequence Destruction();
    // Before a checkpoint snapshot is packed.
    void OnSerialize();
    // After a checkpoint snapshot is restored.
    void CheckpointActivation();

    // The flight loop's event, bound to the soul's own object.
    ::game::SoundLoopAdditionalEvent& SoundLoopAdditionalEvent();

    bool ToPlayer() const { return _toPlayer; }
    bool Looped() const { return _looped; }
    engine::BoxCollider2D* Collider() const { return _collider.Get(); }

  private:
    engine::Handle<engine::Transform> _transform;
    engine::Handle<engine::BoxCollider2D> _collider;
    bool _toPlayer = false;
    ::game::SoundLoopAdditionalEvent _soundLoopEvent;
    bool _looped = false;

    void MakeEffect(const engine::Handle<engine::GameObject>& source, const char* field,
                    engine::Vector3 at);
    bool _reportedNoHero = false;
};

}  // namespace game
