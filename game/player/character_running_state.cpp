/*
 * Moves the hero by the input that Reason stores in _inputHorizontal and Act passes on as a bare
 * direction. Reason hands over to idle, fighting or the jump; Act matches the animation to slope
 * and facing. It changes the animation only when the playing name no longer fits, so the loop is
 * not restarted each step.
 */
#include "game/player/character_running_state.hpp"

#include <string>

#include "engine/core/mathf.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

namespace {

constexpr float kAirTimeBeforeFalling = 0.1f;
constexpr float kWallDistance = 1;
// Steeper ground than this (degrees) runs up or down.
constexpr float kSlopeLimit = 15;

}  // namespace

CharacterRunningState::CharacterRunningState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterRun;
}

void CharacterRunningState::Reason() {
    FSMCharacterControl& hero = *_character;
    _inputHorizontal = hero_input::Horizontal();
    // Requests are left set: a jump or sword press in the step where the input ends is picked up
    // by idle.
    if (_inputHorizontal == 0) {
        hero.SetTransition(Transition::CharacterIdle);
        return;
    }
    if (hero.WasAttackPressed) {
        hero.SetTransition(Transition::CharacterFight);
        return;
    }
    // Running off an edge takes the jump transition too, once more than 0.1 s have passed without
    // ground.
    if (hero.WasJumpPressed || hero.NotGroundedTime > kAirTimeBeforeFalling) {
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    // Idle tests the same distance before it lets the hero run, which keeps it from coming
    // straight back.
    if (hero_input::WallAhead(hero, _inputHorizontal, kWallDistance))
        hero.SetTransition(Transition::CharacterIdle);
}

void CharacterRunningState::Act() {
    FSMCharacterControl& hero = *_character;
    hero.Move(hero_input::Sign3(_inputHorizontal));

    engine::CharacterController2D* controller = hero.Controller.Get();
    const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
    const bool facingRight = hero.FacingSign() > 0;
    const std::string current = hero.BodyAnimationName();
    // A positive slope rises to the right: at 20 degrees a hero facing right runs up and one
    // facing left runs down.
    if (slope > kSlopeLimit) {
        if (current.find(facingRight ? "up" : "down") == std::string::npos)
            hero.SetAnimation(0, facingRight ? "03_run_up" : "04_run_down", true);
    } else if (slope < -kSlopeLimit) {
        // Here the ground falls to the right, so at -20 degrees facing right means downhill.
        if (current.find(facingRight ? "down" : "up") == std::string::npos)
            hero.SetAnimation(0, facingRight ? "04_run_down" : "03_run_up", true);
    } else if (current != "02_run") {
        hero.SetAnimation(0, "02_run", true);
    }
}

void CharacterRunningState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    // Forgets the previous run's input, so no old direction is used before Reason has read the
    // axis.
    _inputHorizontal = 0;
    engine::CharacterController2D* controller = hero.Controller.Get();
    const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
    // By the slope alone; the first Act corrects the direction by facing.
    const char* animation = slope > kSlopeLimit    ? "03_run_up"
                            : slope < -kSlopeLimit ? "04_run_down"
                                                   : "02_run";
    hero.SetAnimation(0, animation, true);
    hero.SoundEvent().Invoke("Run_start", false, 0, 0);
    hero.AddFx("Run", 0);
}

void CharacterRunningState::DoBeforeLeaving() {}

}  // namespace game
