/*
 * Times a standing shot by the game clock: entering stamps _timeEnter, and Reason returns to idle
 * once ShotLength has passed, unless a jump press ends it earlier.
 */
#include "game/player/character_shooting_state.hpp"

#include "engine/core/engine.hpp"
#include "game/player/custom_ground_constraint.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

CharacterShootingState::CharacterShootingState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterShoot;
}

void CharacterShootingState::DoBeforeEntering() {
    _timeEnter = engine::Time::GameTime();
    _character->SetAnimation(0, "21_shot_idle", false);
    // The flag lets a foot with no ground in normal reach search further down; leaving clears it
    // again.
    _character->ForEachLegConstraint([](CustomGroundConstraint& c) { c.NeedsAdditional = true; });
}

void CharacterShootingState::Reason() {
    FSMCharacterControl& hero = *_character;
    if (hero.WasJumpPressed) {
        // The jump ends the shot; asking for idle as well would cancel the jump at once.
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    // A shot begun at 10.0 ends in the first step at or after 10.467.
    if (engine::Time::GameTime() - _timeEnter >= ShotLength)
        hero.SetTransition(Transition::CharacterIdle);
}

void CharacterShootingState::DoBeforeLeaving() {
    _character->ForEachLegConstraint([](CustomGroundConstraint& c) { c.NeedsAdditional = false; });
}

}  // namespace game
