/*
 * Slides the hero over ice with inertia, the body skating on track 0 and the legs on a track of
 * their own while a direction is held. Act reads the input, turns the hero, starts or clears the
 * leg track, sets how the feet hold to the ground and only then moves. Reason deals with the sword
 * swing and the jump. Leaving resets the legs and starts a speed adjusting sequence on the hero.
 */
#include "game/player/character_ice_state.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

namespace {

constexpr float kNormalCastDistance = 0.6f;
// The skating legs play on this track.
constexpr int kLegsTrack = 1;
constexpr const char* kSkatingLegs = "19_hit_legs_only";
constexpr float kLegsMix = 0.1f;
// Steeper than this the feet are pulled onto the ground.
constexpr float kWarpSlope = 30;

void UpdateSkeleton(FSMCharacterControl& hero) {
    if (engine::SkeletonAnimation* skeleton = hero.AnimationSystem.Get())
        skeleton->Update(engine::Time::DeltaTime());
}

}  // namespace

CharacterIceState::CharacterIceState(FSMCharacterControl* character) : _character(character) {
    stateID = StateID::CharacterIce;
}

void CharacterIceState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    _inputVector = engine::Vector3(engine::Mathf::Sign(hero.GetTransform()->LossyScale().x), 0, 0);
    hero.ForEachLegConstraint([](CustomGroundConstraint& c) { c.castDistance = IceCastDistance; });
    hero.SetAnimation(0, "11_ice_skating", true);
    // Landing from an ice jump must not scale the speed again: with a factor of 1.2, a speed of 5
    // becomes 6 on the first entry and would grow to 7.2 after one hop.
    if (hero.Fsm->LastStateId() != StateID::CharacterJumpIce)
        hero.Velocity = hero.Velocity * hero.OnIceActivatedCoeffitient;
    UpdateSkeleton(hero);
}

void CharacterIceState::Reason() {
    FSMCharacterControl& hero = *_character;
    // When this returns true the jump press is not looked at and stays pending.
    if (hero_input::SwingInPlace(hero, _lastHitTime, SwingInterval)) return;
    if (hero.WasJumpPressed) {
        hero.SetTransition(Transition::CharacterJumpIce);
        // Cleared after the transition, so code that runs inside SetTransition still finds the
        // press set.
        hero.WasJumpPressed = false;
    }
}

void CharacterIceState::Act() {
    FSMCharacterControl& hero = *_character;
    engine::AnimationState* state = hero.AnimationStateOrNull();
    const float h = hero_input::Horizontal();
    // Gives null without an animation state as well as with another animation on the track, so a
    // non-null result also proves that state can be used.
    auto legsPlaying = [&] {
        engine::TrackEntry* legs = state != nullptr ? state->GetCurrent(kLegsTrack) : nullptr;
        return legs != nullptr && legs->AnimationName() == kSkatingLegs ? legs : nullptr;
    };
    if (h != 0) {
        const float s = engine::Mathf::Sign(h);
        engine::Transform* t = hero.GetTransform();
        if (s != hero.FacingSign()) {
            const engine::Vector3 scale = t->LocalScale();
            // The absolute value drops the old facing first: an x scale of -1 becomes 1 for input
            // to the right and stays -1 for input to the left.
            Utils::SetGlobalScale(t, {s * std::fabs(scale.x), scale.y, scale.z});
            UpdateSkeleton(hero);
        }
        _inputVector = engine::Vector3(s, 0, 0);
        engine::TrackEntry* legs = legsPlaying();
        // Set only when not yet playing; setting it each frame would keep the legs at the start of
        // their loop.
        if (legs == nullptr) {
            legs = hero.SetAnimation(kLegsTrack, kSkatingLegs, true);
            if (legs != nullptr) {
                legs->SetAlpha(1);
                legs->SetMixDuration(kLegsMix);
            }
        }
        if (legs != nullptr)
            legs->SetTimeScale(
                engine::Mathf::Lerp(1, 1.5f, std::fabs(hero.Velocity.x) / hero.IceMaximumSpeed));
    } else {
        if (legsPlaying() != nullptr) state->ClearTrack(kLegsTrack);
        _inputVector = engine::Vector3::Zero();
    }
    engine::CharacterController2D* controller = hero.Controller.Get();
    const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
    // Tested after the input has been handled, so it sees this frame's leg track. With the legs
    // skating, a slope of 20 leaves the feet free and one of -35 pulls them down.
    const bool warp = slope > kWarpSlope || slope < -kWarpSlope || state == nullptr ||
                      state->GetCurrent(kLegsTrack) == nullptr;
    hero.ForEachLegConstraint([warp](CustomGroundConstraint& c) { c.WarpToGrounded = warp; });
    hero.MoveWithInertia(_inputVector.x);
}

void CharacterIceState::DoBeforeLeaving() {
    FSMCharacterControl& hero = *_character;
    if (engine::AnimationState* state = hero.AnimationStateOrNull()) state->ClearTrack(kLegsTrack);
    hero.ForEachLegConstraint([](CustomGroundConstraint& c) {
        c.WarpToGrounded = false;
        c.castDistance = kNormalCastDistance;
    });
    // Downward speed is dropped and upward speed kept: -6 becomes 0, 3 stays 3.
    hero.Velocity.y = std::max(hero.Velocity.y, 0.0f);
    hero.StartSequence("IceInertiaSpeedAdjuster", hero.IceInertiaSpeedAdjuster());
}

}  // namespace game
