#pragma once

#include "game/player/character_air_state.hpp"

namespace game {

// The jump taken from ice: the hero keeps the horizontal speed it had on the ice for the whole
// jump; the input only turns it round. Air attack, double jump, ledge grab and landing are those
// of the jumping state.
class CharacterJumpingIceState : public CharacterAirState {
  public:
    explicit CharacterJumpingIceState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

  private:
    // The constant horizontal input of the jump: the speed on entering over RunSpeed.
    float _dir = 0;
};

}  // namespace game
