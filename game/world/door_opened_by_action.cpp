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

namespace {

void ResetToSetupPose(engine::SkeletonAnimation& skeleton) {
    if (engine::AnimationState* state = skeleton.State()) state->ClearTracks();
    if (engine::Skeleton* bones = skeleton.GetSkeleton()) bones->SetToSetupPose();
}

}  // namespace

void DoorOpenedByAction::Start() {
    Transform = GetTransform();
}

void DoorOpenedByAction::Close(bool reverse) {
    GetGameObject()->SetActive(true);
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (reverse) {
            skeleton->SetTimeScale(-1);
        } else {
            ResetToSetupPose(*skeleton);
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
        SoundEvent.Invoke("Open", false, 0, 0);
    } else {
        door_kit::SetSpriteShown(*this, false);
    }
    door_kit::SetBlocking(*this, false);
    StartSequence("CleanUp", door_kit::CleanUp(this));
}

void DoorOpenedByAction::Switch(bool active) {
    if (IsActive == active) return;
    IsActive = active;
    if (active) {
        Active();
    } else {
        Inactive();
    }
}

void DoorOpenedByAction::CheckpointActivation() {
    if (!IsActive) return;
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        ResetToSetupPose(*skeleton);
    } else {
        door_kit::SetSpriteShown(*this, true);
    }
    door_kit::SetBlocking(*this, true);
}

}  // namespace game
