/*
 * Moves the hero along a liana by translating its transform directly. Entering snaps it to the
 * edge of the liana's collider and starts the climbing loop; Act then climbs by input while Reason
 * watches for a jump and the liana's ends. The two meet in _canMoveUp, which Reason clears at the
 * top and a downward climb in Act sets again. Leaving stops the sound and gives the leg
 * constraints their cast distance back.
 */
#include "game/player/character_liana_state.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/world/liana.hpp"

namespace game {

namespace {

constexpr float kNormalCastDistance = 0.6f;
// World units per second.
constexpr float kClimbSpeed = 3;
// Below the liana's bottom by this much the hero lets go.
constexpr float kBelowBottom = 0.5f;
// Further than this from the liana (absolute x positions) the hero lets go.
constexpr float kFarAway = 2;
// After this long without input the hanging pose shows.
constexpr float kIdleAfter = 0.1f;

void SetCastDistance(FSMCharacterControl& hero, float distance) {
    hero.ForEachLegConstraint([distance](CustomGroundConstraint& c) { c.castDistance = distance; });
}

bool BodyPlays(const FSMCharacterControl& hero, const char* part) {
    return hero.BodyAnimationName().find(part) != std::string::npos;
}

}  // namespace

CharacterLianaState::CharacterLianaState(FSMCharacterControl* character) : _character(character) {
    stateID = StateID::CharacterLiana;
}

void CharacterLianaState::StartLoop() {
    if (Liana* liana = _character->LianaToHandle.Get())
        _character->SoundLoopEvent().Invoke(liana->SoundName, true);
    // Set even when there is no liana to play a sound for, so the flag follows the climbing and
    // not the sound.
    _isMoving = true;
}

void CharacterLianaState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    _timeLiana = 0;
    _currentlyUp = true;
    _canMoveUp = true;
    // With a cast distance of 0 the constraints' rays start at the height of the foot bones
    // instead of above them and reach down only by groundOffset.
    SetCastDistance(hero, 0);
    StartLoop();
    hero.SetAnimation(0, "13_liana_moving_up", true);

    Liana* liana = hero.LianaToHandle.Get();
    engine::BoxCollider2D* box = liana != nullptr ? liana->BoxCollider.Get() : nullptr;
    if (box == nullptr) {
        // The hero stays where it is; Reason makes the same collider test and hands it to idle.
        engine::Log::Error("CharacterLianaState: the hero holds no liana with a collider");
        return;
    }
    engine::Transform* t = hero.GetTransform();
    const float lianaX = liana->GetTransform()->Position().x;
    engine::Vector3 p = t->Position();
    const float facing = hero.FacingSign();
    if (lianaX > p.x && facing < 0) Utils::SetGlobalScale(t, {1, 1, 1});
    if (lianaX < p.x && facing > 0) Utils::SetGlobalScale(t, {-1, 1, 1});
    // IsLeft puts the hero on the collider's right edge: with the liana at x = 10, offset 0 and
    // width 0.4 it hangs at 10.2, otherwise at 9.8.
    p.x = lianaX + box->Offset().x + box->Size().x * (liana->IsLeft ? 0.5f : -0.5f);
    t->SetPosition(p);
}

void CharacterLianaState::Reason() {
    FSMCharacterControl& hero = *_character;
    engine::CharacterController2D* controller = hero.Controller.Get();
    if (hero.WasJumpPressed) {
        // A hanging hero stands on nothing, so air time and ground contact are set by hand before
        // the jump state takes over.
        hero.NotGroundedTime = 0;
        if (controller != nullptr) controller->SetGrounded(true);
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    Liana* liana = hero.LianaToHandle.Get();
    engine::BoxCollider2D* box = liana != nullptr ? liana->BoxCollider.Get() : nullptr;
    if (box == nullptr) {
        hero.SetTransition(Transition::CharacterIdle);
        return;
    }
    const engine::Vector3 p = hero.GetTransform()->Position();
    const engine::Bounds bounds = box->GetBounds();
    if (p.y < bounds.Min().y - kBelowBottom) {
        // Idle leaves for the jump state once this exceeds 0.1, so time gathered on the liana must
        // not carry over.
        hero.NotGroundedTime = 0;
        hero.SetTransition(Transition::CharacterIdle);
        return;
    }
    if (p.y > bounds.Max().y) {
        if (liana->JumpOnTop) {
            hero.NotGroundedTime = 0;
            if (controller != nullptr) controller->SetGrounded(true);
            hero.SetTransition(Transition::CharacterJump);
        } else {
            // Act ignores upward input from here on, until the hero has climbed down a step.
            _canMoveUp = false;
        }
    }
    if (std::fabs(p.x) > std::fabs(liana->GetTransform()->Position().x) + kFarAway)
        hero.SetTransition(Transition::CharacterIdle);
}

void CharacterLianaState::Act() {
    FSMCharacterControl& hero = *_character;
    const float dt = engine::Time::DeltaTime();
    _timeLiana += dt;
    const float h = hero_input::Horizontal();
    const Liana* liana = hero.LianaToHandle.Get();
    if (liana == nullptr) return;
    engine::Transform* t = hero.GetTransform();
    if (h == 0) {
        // Testing the playing animation keeps the hanging pose from restarting each step, and
        // _isMoving lets the sound be stopped just once per pause.
        if (_timeLiana > kIdleAfter && !BodyPlays(hero, "12")) {
            hero.SetAnimation(0, "12_liana_idle", true);
            if (_isMoving) {
                hero.SoundLoopEvent().Invoke(liana->SoundName, false);
                _isMoving = false;
            }
        }
        return;
    }
    // With IsLeft the hero hangs on the liana's right, so negative input points towards it and
    // climbs.
    const bool towards = liana->IsLeft ? h < 0 : h > 0;
    if (towards) {
        if (!_canMoveUp) return;
        t->Translate(engine::Vector3(0, kClimbSpeed * dt, 0), engine::Space::World);
        // After a pause _currentlyUp still holds the old direction, so the hanging pose is tested
        // as well; otherwise climbing on in the same direction would keep that pose and stay
        // silent.
        if (_currentlyUp && !BodyPlays(hero, "12")) return;
        _currentlyUp = true;
        hero.SetAnimation(0, "13_liana_moving_up", true);
    } else {
        _canMoveUp = true;
        t->Translate(engine::Vector3(0, -kClimbSpeed * dt, 0), engine::Space::World);
        if (!_currentlyUp && !BodyPlays(hero, "12")) return;
        _currentlyUp = false;
        hero.SetAnimation(0, "13_liana_moving_down", true);
    }
    if (!_isMoving) StartLoop();
}

void CharacterLianaState::DoBeforeLeaving() {
    FSMCharacterControl& hero = *_character;
    Liana* liana = hero.LianaToHandle.Get();
    if (liana != nullptr) hero.SoundLoopEvent().Invoke(liana->SoundName, false);
    _isMoving = false;
    // A fixed value, whatever distance a constraint had before the liana.
    SetCastDistance(hero, kNormalCastDistance);
    if (liana != nullptr) liana->LastLianaTime = engine::Time::GameTime();
}

}  // namespace game
