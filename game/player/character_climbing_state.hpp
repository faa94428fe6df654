#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero pulling itself up onto a grabbed ledge. Code does not move it: the climbing
// animation carries the skeleton up, and the hero's controller ends the climb when that
// animation completes. Meanwhile the follow camera follows the body bone and leaves the map's
// bounds alone.
class CharacterClimbingState : public FSMState {
  public:
    explicit CharacterClimbingState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;

  private:
    FSMCharacterControl* _character;
    // Kept in the state's data; nothing reads it.
    bool _upOffsetReached = false;
};

}  // namespace game
