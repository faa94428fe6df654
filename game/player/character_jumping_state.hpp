#pragma once

#include "game/player/character_air_state.hpp"

namespace game {

// The hero in the air after a jump, a bounce, a mushroom launch or a step off an edge: full air
// control, one air attack every 0.4 s, one double jump per airtime, the ledge grab, and the
// landing back to idle. A jump from a riding platform first lifts the hero off it.
class CharacterJumpingState : public CharacterAirState {
  public:
    explicit CharacterJumpingState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;
};

}  // namespace game
