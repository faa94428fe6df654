#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The three-hit sword combo. A fight opens with swing 1 or 2 and, at the end of each swing, a
// pending sword request goes on 1 -> 2 -> 3 -> 1 (the finishing third swing only while no
// direction is held); without one the fight ends in idle. The hero moves at FightMoveSpeed,
// slows down towards standing, dashes a little with each swing that has a direction and does not
// turn round between swings.
//
// The state object lives as long as the hero, so the last swing's number and time carry over
// from one fight to the next: a fight within ReopenWindow seconds of the last swing opens with
// the other of swings 1 and 2.
class CharacterFightingState : public FSMState {
  public:
    static constexpr float ReopenWindow = 5;  // game seconds
    static constexpr float DashTime = 0.2f;   // seconds
    static constexpr float ShortDash = 2;     // dash factor of an opening swing and of swing 1
    static constexpr float LongDash = 3;      // of a continued swing 2 or 3

    explicit CharacterFightingState(FSMCharacterControl* character);

    // Consecutive swings of this fight that landed a hit.
    int ComboState = 0;

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    // The end of a swing; `hitted`: it hit an enemy.
    void SingleAction(bool hitted) override;
    // Ends the fight at once.
    void TryTransition() override;
    void Reason() override;
    void Act() override;

    // The number (1 to 3) of the swing last started; -1 before the first.
    int LastHitId() const { return _lastHitId; }

    // "16_hit_1", "17_hit_2", "18_hit_3".
    static std::string SwingAnimation(int id);

  private:
    void ReadAxes();

    FSMCharacterControl* _character;
    float _lastHitTime = 0;
    int _lastHitId = -1;
    bool _demandedTransition = false;
    engine::Vector2 _inputVector;
    int _rotate = 0;
};

}  // namespace game
