/*
 * Slows the hero by lowering its RunSpeed while the state lasts, and ties the walk animation to
 * the input. Act turns and moves the hero and freezes or resumes track 0; Reason looks only at the
 * sword press.
 */
#include "game/player/character_slowing_dirt_state.hpp"

#include "engine/input/touch_controls.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

CharacterSlowingDirtState::CharacterSlowingDirtState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterSlowingDirt;
}

void CharacterSlowingDirtState::DoBeforeEntering() {
    _character->RunSpeed = DirtRunSpeed;
    _character->SetAnimation(0, "10_dirt_walking", true);
    _timeSince = 0;
}

void CharacterSlowingDirtState::Reason() {
    if (!_character->WasAttackPressed) return;
    _character->SetTransition(Transition::CharacterFight);
    _character->WasAttackPressed = false;
}

void CharacterSlowingDirtState::Act() {
    FSMCharacterControl& hero = *_character;
    const float h = hero_input::Horizontal();
    _inputVector = engine::Vector3(h, engine::TouchControls::GetAxis("Vertical"), 0);
    engine::AnimationState* state = hero.AnimationStateOrNull();
    engine::TrackEntry* walk = state != nullptr ? state->GetCurrent(0) : nullptr;
    // A time scale of 0 holds the walk at its current frame; Move is not called in this case.
    if (h == 0) {
        if (walk != nullptr) walk->SetTimeScale(0);
        return;
    }
    const float facing = hero.FacingSign();
    engine::Transform* t = hero.GetTransform();
    if (h > 0 && facing < 0) Utils::SetGlobalScale(t, {1, 1, 1});
    if (h < 0 && facing > 0) Utils::SetGlobalScale(t, {-1, 1, 1});
    // Light input counts in full: 0.2 moves the hero like 1.
    hero.Move(h > 0 ? 1.0f : -1.0f);
    if (walk != nullptr) walk->SetTimeScale(1);
}

void CharacterSlowingDirtState::DoBeforeLeaving() {
    // A fixed 8, not the speed found on entering, so a different RunSpeed from before the dirt
    // does not come back.
    _character->RunSpeed = DefaultRunSpeed;
}

}  // namespace game
