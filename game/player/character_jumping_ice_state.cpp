/*
 * Carries the ice speed through a jump: entering stores it as a fraction of RunSpeed and Act
 * passes that fraction to Move each step, while take-off, attack and second jump come from the
 * base class.
 */
#include "game/player/character_jumping_ice_state.hpp"

#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/player/ledge_grab.hpp"

namespace game {

namespace {

constexpr float kLiftOffIce = 0.3f;

}  // namespace

CharacterJumpingIceState::CharacterJumpingIceState(FSMCharacterControl* character)
    : CharacterAirState(character, StateID::CharacterJumpIce) {}

void CharacterJumpingIceState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    engine::Transform* t = hero.GetTransform();
    t->SetPosition(t->Position() + engine::Vector3(0, kLiftOffIce, 0));
    // The ice speed keeper may have set RunSpeed to a standing hero's speed of 0: no direction
    // then, rather than 0 / 0.
    _dir = hero.RunSpeed != 0 ? hero.Velocity.x / hero.RunSpeed : 0;
    // Cleared so that the press that began this jump is not taken for the second one in
    // AttackOrJumpAgain.
    hero.WasJumpPressed = false;
    LeaveGround();
    _hadSecondJump = false;
    TakeOffOrFall();
}

void CharacterJumpingIceState::Reason() {
    if (!ReasonAirborne()) return;
    TryLedgeGrab(*_character, _character->PlatformsToClingMask);
}

void CharacterJumpingIceState::Act() {
    FSMCharacterControl& hero = *_character;
    // Entering at 6 units per second with a RunSpeed of 8 gives a _dir of 0.75 for the whole jump;
    // the input below changes only the facing.
    hero.Move(_dir);
    const float input = hero_input::Horizontal();
    const float facing = hero.FacingSign();
    if (input > 0 && facing < 0) Utils::SetGlobalScale(hero.GetTransform(), {1, 1, 1});
    if (input < 0 && facing > 0) Utils::SetGlobalScale(hero.GetTransform(), {-1, 1, 1});
    AttackOrJumpAgain();
}

}  // namespace game
