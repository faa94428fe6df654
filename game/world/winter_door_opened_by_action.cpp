/*
 * Opens and closes a door that blocks the way while IsActive is true. Active closes it and
 * Inactive opens it, each setting the visual, the blocking and the flag together; a door without a
 * skeleton shows or hides its sprite instead. Switch and CheckpointActivation leave the decision
 * to door_kit, passing the door itself.
 */
#include "game/world/winter_door_opened_by_action.hpp"

#include "engine/core/game_object.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/world/door_kit.hpp"

namespace game {

ENGINE_REGISTER(WinterDoorOpenedByAction,
                "Assets.Scripts.AdditionalObjects.WinterDoorOpenedByAction",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void WinterDoorOpenedByAction::Reflect(engine::ClassBuilder<WinterDoorOpenedByAction>& c) {
    using S = WinterDoorOpenedByAction;
    c.Field("AnimationSystem", &S::AnimationSystem)
        .Field("IsActive", &S::IsActive)
        .Field("_soundEvent", &S::_soundEvent, engine::Private);
    c.Method("CheckpointActivation", &S::CheckpointActivation)
        .Method("ActivateWithReverseAnimation", &S::ActivateWithReverseAnimation);
}

namespace {

// Gives null for an unset handle as well as for a skeleton without a state, so callers need one
// test.
engine::AnimationState* StateOf(const engine::Handle<engine::SkeletonAnimation>& skeleton) {
    return skeleton ? skeleton->State() : nullptr;
}

}  // namespace

void WinterDoorOpenedByAction::Start() {
    if (engine::AnimationState* state = StateOf(AnimationSystem))
        state->SetAnimation(0, "01 - idle", true);
    // A door set to start open goes through the full opening, clean-up included, and on a skeletal
    // door the opening replaces the idle just set on track 0.
    if (!IsActive) Inactive();
}

void WinterDoorOpenedByAction::Active() {
    GetGameObject()->SetActive(true);
    if (AnimationSystem) {
        if (engine::AnimationState* state = StateOf(AnimationSystem))
            state->SetAnimation(0, "03 - closing", false);
    } else {
        door_kit::SetSpriteShown(*this, true);
    }
    door_kit::SetBlocking(*this, true);
    IsActive = true;
}

void WinterDoorOpenedByAction::ActivateWithReverseAnimation() {
    Active();
}

void WinterDoorOpenedByAction::Inactive() {
    IsActive = false;
    // The handle, not its state, picks the branch: a skeleton without a state still requests the
    // sound and leaves the sprite alone.
    if (AnimationSystem) {
        if (engine::AnimationState* state = StateOf(AnimationSystem))
            state->SetAnimation(0, "02 - opening", false);
        _soundEvent.Initialize(GetGameObject());
        _soundEvent.Invoke("Up", false, 0, 0);
    } else {
        door_kit::SetSpriteShown(*this, false);
    }
    door_kit::SetBlocking(*this, false);
    StartSequence("CleanUp", door_kit::CleanUp(this));
}

void WinterDoorOpenedByAction::Switch(bool active) {
    door_kit::Switch(*this, active);
}

void WinterDoorOpenedByAction::CheckpointActivation() {
    door_kit::Restore(*this);
}

}  // namespace game
