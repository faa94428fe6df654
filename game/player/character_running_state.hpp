#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero running on the ground at RunSpeed in the direction of the input, with the run
// animation chosen by the slope so that it always runs "up" uphill, whichever way it faces.
class CharacterRunningState : public FSMState {
  public:
    explicit CharacterRunningState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    FSMCharacterControl* _character;
    // The input axis as the last Reason read it.
    float _inputHorizontal = 0;
};

}  // namespace game
