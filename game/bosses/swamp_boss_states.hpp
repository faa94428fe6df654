#pragma once

#include "game/foundation/fsm_state.hpp"

namespace game {

class SwampBoss;

// The swamp boss's four states; each holds the boss it belongs to.

// Before the fight: idles and switches the "Idle" loop on.
class SwampBossIdleState : public FSMState {
  public:
    explicit SwampBossIdleState(SwampBoss* boss);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override {}

  private:
    SwampBoss* _boss;
};

// First stage: chains only at a hero level with the body, gas otherwise.
class SwampBossFirstFightState : public FSMState {
  public:
    explicit SwampBossFirstFightState(SwampBoss* boss);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;

  private:
    SwampBoss* _boss;
};

// Second stage: chains and gas by their timers.
class SwampBossSecondFightState : public FSMState {
  public:
    explicit SwampBossSecondFightState(SwampBoss* boss);
    void Reason() override {}
    void Act() override;

  private:
    SwampBoss* _boss;
};

// Third stage: as the second, from the last position.
class SwampBossThirdFightState : public FSMState {
  public:
    explicit SwampBossThirdFightState(SwampBoss* boss);
    void Reason() override {}
    void Act() override;

  private:
    SwampBoss* _boss;
};

}  // namespace game
