#include "game/player/character_jumping_state.hpp"

#include "engine/core/engine.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/player/ledge_grab.hpp"

namespace game {

namespace {

// How far a jump lifts the hero off the platform it rides before it takes off.
constexpr float kLiftOffPlatform = 0.3f;

}  // namespace

CharacterJumpingState::CharacterJumpingState(FSMCharacterControl* character)
    : CharacterAirState(character, StateID::CharacterJump) {}

void CharacterJumpingState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    // The press that started the jump cannot also be the double jump.
    hero.WasJumpPressed = false;
    engine::Transform* t = hero.GetTransform();
    if (t->Parent() != nullptr) {
        t->SetPosition(t->Position() + engine::Vector3(0, kLiftOffPlatform, 0));
        hero.Platform.Reset();
        t->SetParent(nullptr, true);
    }
    LeaveGround();

    if (hero.Fsm->LastStateId() == StateID::CharacterMushroom) {
        // A launch turned into a jump: this is already the double jump.
        hero.SetAnimation(0, "07_double_jump", false);
        GiveTakeOffSpeed();
        hero.SoundEvent().Invoke("Jump_double", false, 0, 0);
        hero.LastNotGroundedTime = engine::Time::GameTime();
        hero.NotGroundedTime = 0;
        _hadSecondJump = true;
        return;
    }
    _hadSecondJump = false;
    TakeOffOrFall();
}

void CharacterJumpingState::Reason() {
    if (!ReasonAirborne()) return;
    FSMCharacterControl& hero = *_character;
    engine::Transform* t = hero.GetTransform();
    if (t->Parent() != nullptr) t->SetParent(nullptr, true);
    TryLedgeGrab(hero, hero.PlatformsToClingMask);
}

void CharacterJumpingState::Act() {
    _character->Move(hero_input::Sign3(hero_input::Horizontal()));
    AttackOrJumpAgain();
}

}  // namespace game
