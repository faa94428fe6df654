#pragma once

#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A door that levers, trigger zones and bosses open and close. Closed (IsActive) it shows and
// blocks with its box collider; opened it plays "animation" with the sound "Open" (or hides its
// sprite when it has no skeleton), stops blocking and switches its object off two seconds later
// unless it was closed again meanwhile. A switch to the state it already has does nothing, so a
// zone that repeats its switch every physics step opens the door once.
class DoorOpenedByAction : public InteractableObj {
    ENGINE_CLASS(DoorOpenedByAction)
  public:
    // May be absent: the door is then a plain sprite.
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    SoundAdditionalEvent SoundEvent;
    // Closed and blocking.
    bool IsActive = true;
    engine::Handle<engine::Transform> Transform;

    void Start() override;
    // Close.
    void Active() override;
    // Open.
    void Inactive() override;
    void ButtonPressed() override {}
    // true closes, false opens.
    void Switch(bool active) override;
    // Close by playing the opening backwards (bosses shut their arena).
    void ActivateWithReverseAnimation();
    // After a checkpoint restore: a closed door shows and blocks again; an open one stays open.
    void CheckpointActivation();

  private:
    void Close(bool reverse);
};

}  // namespace game
