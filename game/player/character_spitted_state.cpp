/*
 * Keeps the hero in place and lets it swing; the state has no exit of its own, as its Reason is
 * empty.
 */
#include "game/player/character_spitted_state.hpp"

#include "engine/core/engine.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

CharacterSpittedState::CharacterSpittedState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterSpit;
}

void CharacterSpittedState::DoBeforeEntering() {
    _character->SetAnimation(0, "01_idle", true);
}

void CharacterSpittedState::Act() {
    FSMCharacterControl& hero = *_character;
    if (hero_input::SwingInPlace(hero, _lastHitTime, SwingInterval)) return;
    const float now = engine::Time::GameTime();
    // Idle comes back only after the swing's 0.3 s, and the name test keeps it from restarting
    // each step.
    if (now - _lastHitTime > SwingInterval && hero.BodyAnimationName() != "01_idle")
        hero.SetAnimation(0, "01_idle", true);
    hero.Move(0);
}

}  // namespace game
