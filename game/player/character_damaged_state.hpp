#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero hurt: entering costs a hit point, and when none is left a life, with the death
// animation. The hero then stands and falls under gravity. The state has no exit of its own:
// the death flow ends it by restoring the last snapshot, or a screen ends the level.
class CharacterDamagedState : public FSMState {
  public:
    explicit CharacterDamagedState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;

  private:
    FSMCharacterControl* _character;
};

}  // namespace game
