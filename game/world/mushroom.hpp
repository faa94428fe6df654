#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// A mushroom that launches the hero along its up axis, at most every 0.5 s. Its solid collider
// carries the tag "Mushroom"; its launch trigger carries a MushroomCollider.
class Mushroom : public engine::ScriptComponent {
    ENGINE_CLASS(Mushroom)
  public:
    // Seconds between two launches.
    static constexpr float LaunchInterval = 0.5f;

    // How strongly it launches, 0 to 1 (read by the hero's mushroom state).
    float Strength = 0;
    // Its orientation gives the launch direction.
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

    void Start() override;
    // The launch: hands the hero to the mushroom state and plays "animation" with "Jump_".
    void PlayerEntered();

  private:
    float _lastJumpTime = -LaunchInterval - 1;
    SoundAdditionalEvent _soundEvent;
};

// The mushroom's launch trigger: a contact from above (outside 20 degrees of the mushroom's
// right axis, and more than 1.6 units up in its local space) launches the hero.
class MushroomCollider : public engine::ScriptComponent {
    ENGINE_CLASS(MushroomCollider)
  public:
    engine::Handle<Mushroom> ConnectedMushroom;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
