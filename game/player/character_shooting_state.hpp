#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// A standing shot, entered from idle by the shot request: the hero stands still with its feet
// on the ground constraints' edge mode for ShotLength seconds, or jumps away. It cannot be hurt
// and cannot shoot again meanwhile (its row accepts neither).
class CharacterShootingState : public FSMState {
  public:
    // Game seconds the shot lasts.
    static constexpr float ShotLength = 0.467f;

    explicit CharacterShootingState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override {}

  private:
    FSMCharacterControl* _character;
    float _timeEnter = 0;
};

}  // namespace game
