#pragma once

#include "engine/core/math.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero wades through slowing dirt at a run speed of 2; the walk freezes while there is no
// input, a sword press takes it into fighting, and it cannot jump out. The dirt ends the state
// when the hero leaves it.
class CharacterSlowingDirtState : public FSMState {
  public:
    // Run speed in the dirt, and the constructor's run speed that leaving it sets back.
    static constexpr float DirtRunSpeed = 2;
    static constexpr float DefaultRunSpeed = 8;

    explicit CharacterSlowingDirtState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    FSMCharacterControl* _character;
    engine::Vector3 _inputVector;
    float _timeSince = 0;
};

}  // namespace game
