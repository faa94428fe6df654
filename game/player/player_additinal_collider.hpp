#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/enemies/npc.hpp"

namespace game {

class FSMCharacterControl;

// The hero's body trigger (tag "GameController"): where harm reaches the hero. Of its trigger
// contacts with trigger colliders, an enemy part hurts unless it is harmless, dead or static,
// or the hero lands on it from above in a state that can jump: then the hero jumps off it
// (at most once per StompInterval) and squashes a bouncy enemy. A hazard tagged "DamageObject"
// hurts as a level object, an enemy's projectile only while the enemy that fired it lives.
class PlayerAdditinalCollider : public engine::ScriptComponent {
    ENGINE_CLASS(PlayerAdditinalCollider)
  public:
    // Seconds between two stomps; a second landing within them does nothing at all.
    static constexpr float StompInterval = 0.2f;
    // The squash: phases advance by this rate per second, heights run between these factors.
    static constexpr float SquashRate = 10;
    static constexpr float SquashStretch = 1.2f;
    static constexpr float SquashSquash = 0.9f;

    engine::Handle<FSMCharacterControl> Player;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // Stretches the enemy's object to SquashStretch of its height, squashes it to SquashSquash
    // and returns it, about 0.1 s a phase; ends early, restoring nothing, once the enemy is gone.
    engine::Sequence Bouncer(engine::Handle<NPC> npc);

  private:
    void TouchPart(FSMCharacterControl& hero, engine::Collider2D* other);

    engine::Handle<engine::Transform> _transform;
};

}  // namespace game
