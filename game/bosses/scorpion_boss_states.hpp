#pragma once

#include <vector>

#include "game/bosses/scorpion_boss.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

// The scorpion's states. The boss drives the fight from its animations and timed sequences;
// the states only hold the action list of each stage and where it stands.

// Before the fight.
class ScorpionBossIdleState : public FSMState {
  public:
    explicit ScorpionBossIdleState(ScorpionBoss* boss);
    void Reason() override {}
    void Act() override {}

  private:
    ScorpionBoss* _boss;
};

// A fight stage: entering it starts its list at the first entry; SingleAction(true) moves on
// to the next entry, after the last back to the first.
class ScorpionBossFightState : public FSMState {
  public:
    using Action = ScorpionBoss::ScorpionBossActions;

    ScorpionBossFightState(ScorpionBoss* boss, StateID id, std::vector<Action> actions);
    void DoBeforeEntering() override;
    void SingleAction(bool increaseState) override;
    void Reason() override {}
    void Act() override {}

    const std::vector<Action>& Actions() const { return _possibileActions; }
    int ActionsState() const { return _actionsState; }

  private:
    ScorpionBoss* _boss;
    std::vector<Action> _possibileActions;
    int _actionsState = 0;
};

class ScorpionBossFightState1 : public ScorpionBossFightState {
  public:
    explicit ScorpionBossFightState1(ScorpionBoss* boss);
};

class ScorpionBossFightState2 : public ScorpionBossFightState {
  public:
    explicit ScorpionBossFightState2(ScorpionBoss* boss);
};

class ScorpionBossFightState3 : public ScorpionBossFightState {
  public:
    explicit ScorpionBossFightState3(ScorpionBoss* boss);
};

}  // namespace game
