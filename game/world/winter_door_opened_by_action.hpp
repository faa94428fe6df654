#pragma once

#include "engine/core/registry.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// The winter door: rests in "01 - idle", opens with "02 - opening" and the sound "Up" through
// its own sound event, closes with "03 - closing"; otherwise as DoorOpenedByAction (the blocking
// box collider, the optional sprite, the clean-up two seconds after opening, and a switch to the
// state it already has doing nothing).
class WinterDoorOpenedByAction : public InteractableObj {
    ENGINE_CLASS(WinterDoorOpenedByAction)
  public:
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    bool IsActive = true;

    void Start() override;
    void Active() override;
    void Inactive() override;
    void ButtonPressed() override {}
    void Switch(bool active) override;
    // The same as Active.
    void ActivateWithReverseAnimation();
    void CheckpointActivation();

  private:
    SoundAdditionalEvent _soundEvent;
};

}  // namespace game
