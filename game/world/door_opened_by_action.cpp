/*
 * Opens and closes a door around one flag, IsActive. Switch compares the request with the flag and
 * calls Active or Inactive, which update the flag, the collider and either the skeleton or the
 * sprite. Opening also starts a delayed clean-up that reads the flag again when it wakes, and a
 * checkpoint restore goes by the same flag.
 */
#include "game/world/door_opened_by_action.hpp"

#include "engine/core/game_object.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/world/door_kit.hpp"

namespace game {

ENGINE_REGISTER(DoorOpenedByAction, "Assets.Scripts.AdditionalObjects.DoorOpenedByAction",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void DoorOpenedByAction::Reflect(engine::ClassBuilder<DoorOpenedByAction>& c) {
    using S = DoorOpenedByAction;
    c.Field("AnimationSystem", &S::AnimationSystem)
        .Field("SoundEvent", &S::SoundEvent)
        .Field("IsActive", &S::IsActive)
        .Field("Transform", &S::Transform);
    c.Method("CheckpointActivation", &S::CheckpointActivation)
        .Method("ActivateWithReverseAnimation", &S::ActivateWithReverseAnimation);
}

void DoorOpenedByAction::Start() {
    Transform = GetTransform();
}

void DoorOpenedByAction::Close(bool reverse) {
    // The clean-up may have switched the object off since the last opening, so closing switches it
    // on first.
    GetGameObject()->SetActive(true);
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (reverse) {
            skeleton->SetTimeScale(-1);
        } else {
            door_kit::ResetToSetupPose(*skeleton);
        }
    } else {
        door_kit::SetSpriteShown(*this, true);
    }
    door_kit::SetBlocking(*this, true);
    IsActive = true;
}

void DoorOpenedByAction::Active() {
    Close(false);
}

void DoorOpenedByAction::ActivateWithReverseAnimation() {
    Close(true);
}

void DoorOpenedByAction::Inactive() {
    IsActive = false;
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (skeleton->State() != nullptr) skeleton->State()->SetAnimation(0, "animation", false);
        // Only a door with a skeleton makes this sound; a plain sprite door opens silently.
        SoundEvent.Invoke("Open", false, 0, 0);
    } else {
        door_kit::SetSpriteShown(*this, false);
    }
    door_kit::SetBlocking(*this, false);
    // A door opened at 10 s and closed at 11 s has IsActive true at 12 s, so the clean-up leaves
    // it on.
    StartSequence("CleanUp", door_kit::CleanUp(this));
}

void DoorOpenedByAction::Switch(bool active) {
    door_kit::Switch(*this, active);
}

void DoorOpenedByAction::CheckpointActivation() {
    door_kit::Restore(*this);
}

}  // namespace game
