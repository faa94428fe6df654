#pragma once

#include "game/enemies/dark_wood/dark_wood_enemy.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

using DarkWoodEnemyIdleState = WalkerIdleState;

// The patrol: "1.Start", the walk, "4.Stop" within 2 units of a point (one cycle), idle after 2
// to 5 cycles; it slows to three quarters while starting and stopping.
class DarkWoodEnemyPatrolState final : public FSMState {
  public:
    explicit DarkWoodEnemyPatrolState(DarkWoodEnemy& owner);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override {}
    void Reason() override;
    void Act() override;

    int _cyclesCount = 0;
    int _cyclesToIdle = 0;

  private:
    DarkWoodEnemy& npc;
};

// The hit: a kill ends everything; otherwise the next frame teleports and returns to the
// sighted state.
class DarkWoodEnemyDamagedState final : public FSMState {
  public:
    explicit DarkWoodEnemyDamagedState(DarkWoodEnemy& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

  private:
    DarkWoodEnemy& npc;
};

// The sighted state: it stands facing the hero, strikes from the ring between
// StartTeleportationDistance and StartAttackDistance, and teleports otherwise.
class DarkWoodEnemySawPlayerState final : public FSMState {
  public:
    explicit DarkWoodEnemySawPlayerState(DarkWoodEnemy& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

    float _notAttackingTime = 0;
    float _teleportingTime = 0;

  private:
    DarkWoodEnemy& npc;
};

}  // namespace game
