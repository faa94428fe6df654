#include "game/player/character_air_state.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

namespace {

// Seconds that must pass between two air attacks; a press within them stays pending.
constexpr float kAirAttackInterval = 0.4f;

}  // namespace

CharacterAirState::CharacterAirState(FSMCharacterControl* character, StateID id)
    : _character(character) {
    stateID = id;
}

void CharacterAirState::LeaveGround() {
    FSMCharacterControl& hero = *_character;
    hero.GetTransform()->SetParent(nullptr, true);
    engine::CharacterController2D* controller = hero.Controller.Get();
    if (controller == nullptr) return;
    // Nothing adds it back: from the first jump on the hero no longer stands on that layer.
    const int switchable = engine::Layers::NameToLayer("SwitchableColliders");
    const engine::LayerMask mask = controller->PlatformMask();
    if (mask.Contains(switchable))
        controller->SetPlatformMask(engine::LayerMask(mask.value & ~(1u << switchable)));
    controller->SetIgnoreOneWayPlatformsThisFrame(true);
}

void CharacterAirState::TakeOffOrFall() {
    FSMCharacterControl& hero = *_character;
    engine::CharacterController2D* controller = hero.Controller.Get();
    if (controller == nullptr || !controller->IsGrounded()) {
        // Walked off an edge, or the jump press came too late: no speed is given.
        hero.SetAnimation(0, "06_fall_loop", true);
        return;
    }
    _wasGrounded = true;
    hero.SetAnimation(0, "05_jump", false);
    GiveTakeOffSpeed();
    const StateID previous = hero.Fsm->LastStateId();
    if (previous != StateID::CharacterClimb && previous != StateID::CharacterLiana)
        hero.SoundEvent().Invoke("Jump_", true, 1, 2);
}

bool CharacterAirState::ReasonAirborne() {
    FSMCharacterControl& hero = *_character;
    engine::CharacterController2D* controller = hero.Controller.Get();
    if (controller == nullptr) return false;
    const bool grounded = controller->IsGrounded();
    if (!_wasGrounded && grounded) {
        hero.SetTransition(Transition::CharacterIdle);
        return false;
    }
    if (_wasGrounded) {
        // No ledge test in the frame the hero leaves the ground, nor while the take-off has
        // not lifted it yet.
        if (!grounded) _wasGrounded = false;
        return false;
    }
    return true;
}

void CharacterAirState::AttackOrJumpAgain() {
    FSMCharacterControl& hero = *_character;
    const float now = engine::Time::GameTime();
    if (hero.WasAttackPressed && now - _timeSinceLastAttack > kAirAttackInterval) {
        // The sword's jump-hit collider follows the animation's events; its end brings the
        // fall loop.
        _timeSinceLastAttack = now;
        hero.SetAnimation(0, "20_jump_hit", false);
        hero.WasAttackPressed = false;
        return;
    }
    if (hero.WasJumpPressed && !_hadSecondJump) {
        _hadSecondJump = true;
        hero.LastNotGroundedTime = now;
        // The falling acceleration starts over.
        hero.NotGroundedTime = 0;
        hero.AddFx("Second_Jump", 0);
        hero.SetAnimation(0, "07_double_jump", false);
        hero.SoundEvent().Invoke("Jump_double", false, 0, 0);
        GiveTakeOffSpeed();
    }
}

bool CharacterAirState::GiveTakeOffSpeed() {
    FSMCharacterControl& hero = *_character;
    const float square = -2 * hero.Gravity * hero.JumpHeight;
    if (!(square >= 0) || !std::isfinite(square)) {
        engine::Log::Error(
            "FSMCharacterControl: Gravity and JumpHeight give no take-off speed; the jump keeps "
            "its vertical speed");
        return false;
    }
    hero.Velocity.y = std::sqrt(square);
    return true;
}

}  // namespace game
