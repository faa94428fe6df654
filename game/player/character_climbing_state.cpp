/*
 * Holds the hero still during a ledge climb and lends the follow camera another target for that
 * time. Entering and leaving are a pair: the first turns the camera's bounds off, the second turns
 * them on and gives the camera the hero's own transform back. In between, Act clears the hero's
 * speed and air timers on each call.
 */
#include "game/player/character_climbing_state.hpp"

#include "engine/core/log.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

CharacterClimbingState::CharacterClimbingState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterClimb;
}

void CharacterClimbingState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    hero.SoundEvent().Invoke("hero_climb_", true, 1, 2);
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    if (camera == nullptr) {
        engine::Log::Error(
            "CharacterClimbingState: there is no follow camera; no camera follows the climb");
        return;
    }
    if (engine::Transform* body = hero.BodyBoneTransform.Get()) {
        camera->PlayerTransform = body;
    } else {
        engine::Log::Error(
            "CharacterClimbingState: the hero has no body bone; the camera follows the hero");
    }
    camera->SetListenToBounds(false);
}

void CharacterClimbingState::Act() {
    FSMCharacterControl& hero = *_character;
    hero.Velocity = engine::Vector3::Zero();
    hero.NotGroundedTime = 0;
    hero.LastNotGroundedTime = 0;
    // No move runs in this state to find the ground, so the grounded flag is set by hand.
    if (engine::CharacterController2D* controller = hero.Controller.Get())
        controller->SetGrounded(true);
}

void CharacterClimbingState::DoBeforeLeaving() {
    // A missing camera was reported on entering.
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    if (camera == nullptr) return;
    camera->SetListenToBounds(true);
    camera->PlayerTransform = _character->Transform;
}

}  // namespace game
