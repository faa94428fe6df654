/*
 * Turns pending requests into transitions while the hero stands, in the order attack, jump or lost
 * ground, then horizontal input. On entering, one ray cast down ahead of the hero chooses between
 * the balancing pose and the plain idle. Both poses use the leg constraints' NeedsAdditional flag,
 * which leaving clears again.
 */
#include "game/player/character_idle_state.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/player/custom_ground_constraint.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

namespace {

constexpr float kAirTimeBeforeFalling = 0.1f;
constexpr float kWallDistance = 1;
// How far ahead of the hero (world units, on the side it faces) the edge test looks down.
constexpr float kEdgeProbeAhead = 1 / 1.4f;

void SetEdgeMode(FSMCharacterControl& hero, bool on) {
    hero.ForEachLegConstraint([on](CustomGroundConstraint& c) { c.NeedsAdditional = on; });
}

}  // namespace

CharacterIdleState::CharacterIdleState(FSMCharacterControl* character) : _character(character) {
    stateID = StateID::CharacterIdle;
}

void CharacterIdleState::Reason() {
    FSMCharacterControl& hero = *_character;
    if (hero.WasAttackPressed) {
        // The request stays set: the fighting state consumes it.
        hero.SetTransition(Transition::CharacterFight);
        return;
    }
    // Lost ground takes the same transition as a jump press, but only after 0.1 s, so a brief gap
    // in contact does not end the idle.
    if (hero.WasJumpPressed || hero.NotGroundedTime > kAirTimeBeforeFalling) {
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    const float input = hero_input::Horizontal();
    if (input == 0) return;
    // Running falls back to idle at the same wall distance of 1; without this test the two states
    // would alternate against a wall.
    if (!hero_input::WallAhead(hero, input, kWallDistance))
        hero.SetTransition(Transition::CharacterRun);
}

void CharacterIdleState::Act() {
    _character->Move(0);
}

void CharacterIdleState::DoBeforeEntering() {
    FSMCharacterControl& hero = *_character;
    hero.StepHandle();
    const StateID previous = hero.Fsm->LastStateId();
    if (previous == StateID::CharacterJump || previous == StateID::CharacterMushroom) {
        hero.SoundEvent().Invoke("Landing", false, 0, 0);
        hero.AddFx("Ground", 0);
    }

    engine::CharacterController2D* controller = hero.Controller.Get();
    if (controller != nullptr && controller->IsGrounded()) {
        if (engine::Tilemap* map = hero.Map.Get()) {
            const engine::Vector3 p = hero.GetTransform()->Position();
            const float facing = hero_input::Sign3(hero.GetTransform()->LossyScale().x);
            // With the hero at x = 10 facing left, the ray starts at about 9.29 and reaches one
            // cell height plus 1 down. One-way platforms are in the mask, so they count as ground
            // ahead.
            const engine::RaycastHit2D ground = engine::Physics2D::Raycast(
                {p.x + facing * kEdgeProbeAhead, p.y}, {0, -1}, map->CellSize().y + 1,
                controller->PlatformMask() | controller->OneWayPlatformMask());
            if (!ground) {
                // At an edge the front foot (always the right pair) reaches down for it.
                if (auto* c = hero.RightFootIkConstraint.Get()) c->NeedsAdditional = true;
                if (auto* c = hero.RightLegIkConstraint.Get()) c->NeedsAdditional = true;
                hero.SetAnimation(0, "09_edge_standing", true);
                hero.SoundEvent().Invoke("balance_", true, 1, 3);
                return;
            }
        } else {
            engine::Log::Error("CharacterIdleState: there is no tile map; no edge test");
        }
    }
    // Reached with ground ahead, but also without a controller, a map or ground contact: these
    // cases get the plain idle too.
    SetEdgeMode(hero, true);
    hero.SetAnimation(0, "01_idle", true);
}

void CharacterIdleState::DoBeforeLeaving() {
    // Clears the flag on the legs of both poses, so leaving need not know which one was chosen.
    SetEdgeMode(*_character, false);
}

}  // namespace game
