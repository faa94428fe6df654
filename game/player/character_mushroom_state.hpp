#pragma once

#include "engine/core/math.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero launched by the mushroom in its MushroomToHandle, along the mushroom's up axis at a
// speed its Strength sets; a sideways launch lowers the air damping so the sideways speed lasts.
// Full air control, a jump press gives the double jump, an edge within reach is grabbed, and a
// landing after half a second hands the hero back to idle.
class CharacterMushroomState : public FSMState {
  public:
    // Launch factors on the jump's squared take-off speed at Strength 0 and 1.
    static constexpr float WeakestLaunch = 1.5f;
    static constexpr float StrongestLaunch = 5;

    explicit CharacterMushroomState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

  private:
    FSMCharacterControl* _character;
    float _timeMushroom = 0;
    engine::Vector3 _inputVector;
};

}  // namespace game
