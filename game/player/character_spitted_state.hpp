#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero stuck in a spit blob: it stands in place under gravity and swings its sword at most
// every 0.3 s; the blob decides when it lets the hero go.
class CharacterSpittedState : public FSMState {
  public:
    static constexpr float SwingInterval = 0.3f;

    explicit CharacterSpittedState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;

  private:
    FSMCharacterControl* _character;
    float _lastHitTime = 0;
};

}  // namespace game
