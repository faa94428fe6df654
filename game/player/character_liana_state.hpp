#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero hangs on the liana in its LianaToHandle, on the liana's side: input towards the
// liana climbs up (no higher than its top unless it may climb out there), the other way climbs
// down, at 3 units per second; no movement step runs, so it neither falls nor slides. A jump
// leaves it, and so does sliding below its bottom or moving more than 2 units away.
class CharacterLianaState : public FSMState {
  public:
    explicit CharacterLianaState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    void StartLoop();

    FSMCharacterControl* _character;
    float _timeLiana = 0;
    bool _currentlyUp = true;
    bool _canMoveUp = true;
    bool _isMoving = false;
};

}  // namespace game
