/*
 * Computes a launch velocity once on entering and afterwards only steers the hero through the air.
 * The mushroom's Strength sets the speed and its rotation the direction; with no mushroom or no
 * usable speed the velocity is left alone, but the state still runs. Reason looks for a landing, a
 * jump press or a ledge, and leaving puts the air damping back.
 */
#include "game/player/character_mushroom_state.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/touch_controls.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/player/ledge_grab.hpp"
#include "game/world/mushroom.hpp"

namespace game {

namespace {

// A launch whose sideways speed exceeds this is a sideways launch.
constexpr float kSidewaysSpeed = 0.5f;
// A landing counts only after this long in the air.
constexpr float kMinAirTime = 0.5f;

}  // namespace

CharacterMushroomState::CharacterMushroomState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterMushroom;
}

void CharacterMushroomState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    const Mushroom* mushroom = hero.MushroomToHandle.Get();
    // Twice gravity times height is the square of the speed that reaches that height. With
    // JumpHeight 2, Gravity -25 and Strength 0.5 this is 100 * 3.25 = 325, a launch at about 18.
    const float square =
        mushroom != nullptr
            ? hero.JumpHeight * (-2 * hero.Gravity) *
                  engine::Mathf::Lerp(WeakestLaunch, StrongestLaunch, mushroom->Strength)
            : 0;
    if (mushroom == nullptr) {
        engine::Log::Error("CharacterMushroomState: the hero holds no mushroom; no launch");
    } else if (!(square >= 0) || !std::isfinite(square)) {
        // NaN ends up here too, since it fails the comparison with 0; the square root below gets
        // only finite values from 0 up.
        engine::Log::Error(
            "CharacterMushroomState: Gravity and JumpHeight give no launch speed; the hero keeps "
            "its speed");
    } else {
        const float v = std::sqrt(square);
        const float theta = mushroom->GetTransform()->EulerAngles().z * engine::kDeg2Rad;
        const float sideways = v * std::sin(theta);
        if (sideways < -kSidewaysSpeed || sideways > kSidewaysSpeed)
            hero.InAirDamping = hero.MushroomInAirDamping;
        // The up axis turned by theta is (-sin, cos): at 30 degrees and speed 20 the hero leaves
        // at (-10, 17.3). The absolute value sends it upwards even from a mushroom turned past 90
        // degrees.
        hero.Velocity = engine::Vector3(-sideways, std::fabs(v * std::cos(theta)), 0);
    }
    hero.NotGroundedTime = 0;
    _timeMushroom = 0;
    hero.SetAnimation(0, "05_jump", false);
    hero.OnMushroomJumpDelegate.Raise();
}

void CharacterMushroomState::Reason() {
    FSMCharacterControl& hero = *_character;
    engine::CharacterController2D* controller = hero.Controller.Get();
    if (controller == nullptr) return;
    // Ground contact in the first half second is ignored, so still touching the mushroom does not
    // count as a landing.
    if (controller->IsGrounded() && _timeMushroom > kMinAirTime) {
        hero.SetTransition(Transition::CharacterIdle);
    } else if (hero.WasJumpPressed) {
        // The request stays set; the jumping state clears it, sees that it follows a mushroom and
        // makes this the double jump.
        controller->SetGrounded(true);
        hero.SetTransition(Transition::CharacterJump);
    } else {
        TryLedgeGrab(hero, engine::Layers::GetMask({"Map"}));
    }
}

void CharacterMushroomState::Act() {
    FSMCharacterControl& hero = *_character;
    _timeMushroom += engine::Time::DeltaTime();
    const float h = hero_input::Horizontal();
    _inputVector = engine::Vector3(h, engine::TouchControls::GetAxis("Vertical"), 0);
    if (h > 0) {
        hero.Move(1);
        Utils::SetGlobalScale(hero.GetTransform(), {1, 1, 1});
    } else if (h < 0) {
        hero.Move(-1);
        Utils::SetGlobalScale(hero.GetTransform(), {-1, 1, 1});
    } else {
        hero.Move(0);
    }
    // While NpcJump is set, a press is neither shown nor cleared.
    if (hero.WasAttackPressed && !hero.NpcJump) {
        hero.SetAnimation(0, "20_jump_hit", false);
        hero.WasAttackPressed = false;
    }
}

void CharacterMushroomState::DoBeforeLeaving() {
    _character->InAirDamping = _character->InitialInAirDamping;
}

}  // namespace game
