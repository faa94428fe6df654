/*
 * Runs a chain of sword swings, each with its animation, its sound and, when a direction is held,
 * a dash. Entering starts the first swing; SingleAction then either starts the next one from a
 * pending attack press or ends the fight through TryTransition. The number and time of the last
 * swing outlive the fight and choose the next opening. Entering replaces the hero's run speed, and
 * leaving must put the cached one back.
 */
#include "game/player/character_fighting_state.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

namespace {

// The track that other code may have used for an overlay; a fight's end clears it.
constexpr int kOverlayTrack = 5;

}  // namespace

CharacterFightingState::CharacterFightingState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterFight;
}

std::string CharacterFightingState::SwingAnimation(int id) {
    return std::to_string(id + 15) + "_hit_" + std::to_string(id);
}

void CharacterFightingState::ReadAxes() {
    _inputVector = {engine::TouchControls::GetAxis("Horizontal"),
                    engine::TouchControls::GetAxis("Vertical")};
}

void CharacterFightingState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    hero.RunSpeed = hero.FightMoveSpeed;
    _rotate = 0;
    ComboState = 0;
    _demandedTransition = false;

    const float now = engine::Time::GameTime();
    int id;
    // Within the window a last swing of 1 opens with 2, and a last swing of 2 or 3 opens with 1;
    // otherwise the opening is random.
    if (_lastHitId == -1 || now - _lastHitTime > ReopenWindow) {
        id = engine::Random::Range(1, 3);  // 1 or 2
    } else {
        id = _lastHitId == 1 ? 2 : 1;
    }
    hero.SetAnimation(0, SwingAnimation(id), false);
    _lastHitId = id;
    _lastHitTime = now;
    hero.SoundEvent().Invoke("Sword_" + std::to_string(id), false, 0, 0);
    // The press that opened the fight is used up here; left set, it would count as a request for a
    // second swing.
    hero.WasAttackPressed = false;

    ReadAxes();
    if (_inputVector.x != 0)
        hero.DashActivation(DashTime, ShortDash * engine::Mathf::Sign(_inputVector.x));
}

void CharacterFightingState::Act() {
    ReadAxes();
    _rotate = static_cast<int>(hero_input::Sign3(_inputVector.x));
    _character->Move(0);
}

void CharacterFightingState::Reason() {
    if (_demandedTransition) _character->SetTransition(Transition::CharacterIdle);
}

void CharacterFightingState::TryTransition() {
    // The flag is set and Reason called directly, so the fight does not wait for the next frame;
    // leaving clears the flag again.
    _demandedTransition = true;
    Reason();
}

void CharacterFightingState::SingleAction(bool hitted) {
    FSMCharacterControl& hero = *_character;
    if (!hero.WasAttackPressed) {
        TryTransition();
        return;
    }
    ReadAxes();
    const float h = _inputVector.x;
    _lastHitTime = engine::Time::GameTime();
    // A miss starts the count over: hit, hit, miss gives 1, 2, 0.
    ComboState = hitted ? ComboState + 1 : 0;
    hero.WasAttackPressed = false;

    // A held direction sets the facing before the dash and the swing start; without one the facing
    // stays.
    if (h > 0) Utils::SetGlobalScale(hero.GetTransform(), {1, 1, 1});
    if (h < 0) Utils::SetGlobalScale(hero.GetTransform(), {-1, 1, 1});
    _rotate = 0;

    // After 3 the number wraps from 4 to 1. After 2 it is 3 while no direction is held, and 1
    // otherwise.
    int id = _lastHitId + 1;
    if (id == 4) id = 1;
    if (id == 3 && h != 0) id = 1;
    _lastHitId = id;
    hero.SoundEvent().Invoke("Sword_" + std::to_string(id), false, 0, 0);
    // Swing 3 never gets here, because a held direction has already turned it into 1; the long
    // dash therefore goes to swing 2, as a factor of -3 when the input is to the left.
    if (h != 0)
        hero.DashActivation(DashTime, engine::Mathf::Sign(h) * (id == 1 ? ShortDash : LongDash));
    hero.SetAnimation(0, SwingAnimation(id), false);
}

void CharacterFightingState::DoBeforeLeaving() {
    FSMCharacterControl& hero = *_character;
    hero.RunSpeed = hero.cachedRunSpeed;
    if (engine::SkeletonAnimation* animation = hero.AnimationSystem.Get()) {
        // The swing's pose is wiped before idle is set, and the Update at the end applies idle in
        // this same frame.
        if (engine::Skeleton* skeleton = animation->GetSkeleton()) skeleton->SetToSetupPose();
        if (engine::AnimationState* state = animation->State()) state->ClearTrack(kOverlayTrack);
        hero.SetAnimation(0, "01_idle", true);
        animation->Update(engine::Time::DeltaTime());
    }
    hero.IsHittingInMovement = false;
    _demandedTransition = false;
    ComboState = 0;
}

}  // namespace game
