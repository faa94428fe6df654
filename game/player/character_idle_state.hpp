#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero standing: the initial state and the one every other state returns to. It turns the
// sword and jump requests, the air time and the horizontal input into transitions, fades the
// horizontal speed out, and on entering plays the idle or, at an edge, the balancing animation
// with the ground constraints in their edge mode.
class CharacterIdleState : public FSMState {
  public:
    explicit CharacterIdleState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    FSMCharacterControl* _character;
};

}  // namespace game
