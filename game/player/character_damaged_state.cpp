/*
 * Charges the hero for a hit on entry, then keeps moving it with no horizontal input. All the
 * counting happens in DoBeforeEntering, so each entry costs one hit point, and re-entering costs
 * another.
 */
#include "game/player/character_damaged_state.hpp"

#include "engine/core/log.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"

namespace game {

CharacterDamagedState::CharacterDamagedState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterDmgd;
}

void CharacterDamagedState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    if (SwordController* sword = hero.Sword.Get()) {
        sword->SetIsActive(false);
    } else {
        engine::Log::Error("CharacterDamagedState: " + hero.Name() +
                           " has no sword; it is not switched off");
    }
    hero.HitPoints -= 1;
    if (hero.HitPoints <= 0) {
        hero.Lives -= 1;
        if (engine::CharacterController2D* controller = hero.Controller.Get())
            controller->SetVelocity(engine::Vector3::Zero());
        // The hit point is put back before the death event, so its listeners read 1, not 0: with 1
        // hit point and 3 lives, a hit leaves 1 and 2.
        hero.HitPoints = 1;
        hero.OnPlayerDiedDelegate.Raise();
        hero.SetAnimation(0, "23_death", false);
        hero.SoundEvent().Invoke("Death", false, 0, 0);
    }
    hero.UpdateHitpointIndicatiors();
}

void CharacterDamagedState::Act() {
    // Clearing the airtime each frame keeps the falling acceleration from building up.
    _character->NotGroundedTime = 0;
    _character->Move(0);
}

}  // namespace game
