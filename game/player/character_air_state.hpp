#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// What the hero's two jumping states share: leaving the ground, the take-off or the fall, the
// landing, the air attack and the double jump. Units: world units and seconds.
class CharacterAirState : public FSMState {
  public:
    void SingleAction(bool) override {}
    void DoBeforeLeaving() override {}

  protected:
    CharacterAirState(FSMCharacterControl* character, StateID id);

    // Drops the layer "SwitchableColliders" from the platform mask for good, detaches the hero
    // from any parent and lets it pass one-way platforms on this frame's move.
    void LeaveGround();
    // On the ground: the take-off ("05_jump", the take-off speed and, unless the hero comes off
    // a ledge climb or a liana, "Jump_" 1 to 2). In the air: the fall loop, no speed.
    void TakeOffOrFall();
    // The landing and the take-off's first frames; true when the hero is in the air and the
    // ledge test may run this frame.
    bool ReasonAirborne();
    // The air attack, else the double jump.
    void AttackOrJumpAgain();
    // Velocity.y = the take-off speed; false, with a log line, when Gravity and JumpHeight give
    // none (a square root of a negative).
    bool GiveTakeOffSpeed();

    FSMCharacterControl* _character;
    // Entered on the ground and not left it since.
    bool _wasGrounded = false;
    // The double jump of this airtime is used up.
    bool _hadSecondJump = false;
    // Game time of the last air attack.
    float _timeSinceLastAttack = 0;
};

}  // namespace game
