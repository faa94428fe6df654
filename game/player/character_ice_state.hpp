#pragma once

#include "engine/core/math.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero slides on ice: input accelerates it slowly towards the ice's top speed and the legs
// skate on track 1; without input it keeps sliding. A sword press swings without leaving the ice
// (at most every 0.3 s); a jump takes the ice jump. Leaving keeps the ice speed for a while.
class CharacterIceState : public FSMState {
  public:
    static constexpr float IceCastDistance = 0.8f;
    static constexpr float SwingInterval = 0.3f;

    explicit CharacterIceState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    FSMCharacterControl* _character;
    engine::Vector3 _inputVector;
    float _lastHitTime = 0;
};

}  // namespace game
