#pragma once

#include <memory>

#include "game/enemies/walking_enemy_kit.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"

namespace game {

// The states every walking enemy's machine is built from; an enemy configures them with its
// animations and numbers and adds its own chase (a WalkerChaseState with its attack).
// Each state keeps its owner's kit; states are created anew by every MakeFSM.

struct IdleConfig {
    const char* animation;  // looped
    SightRule sight;
    float minTime = 2;  // seconds, drawn anew on every entry
    float maxTime = 8;
    // Requested after the drawn time when CanPatrol.
    Transition patrolTransition = Transition::LostPlayer;
    // The timer is tested first (at its drawn time already), and the sight test follows in the
    // same step whatever the timer did.
    bool timerBeforeSight = false;
};

// Idle: stands; the sight test leads to SawPlayer; after its drawn time the patrol transition
// when CanPatrol, else Idle (idle again).
class WalkerIdleState : public FSMState {
  public:
    WalkerIdleState(WalkingEnemyKit& npc, IdleConfig config);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

    float nextIdle = 0;
    float time = 0;

  private:
    WalkingEnemyKit& npc;
    IdleConfig config_;
};

struct PatrolConfig {
    const char* animation;  // looped
    SightRule sight;
    float arrivalDistance;  // a patrol point nearer than this is reached
    float minTime = 4;
    float maxTime = 8;
    // Only the horizontal distance to the point counts for its arrival.
    bool arrivalByX = false;
};

// Patrol: walks between the path's points; the sight test leads to SawPlayer; after its drawn
// time Idle. Without a path it stands.
class WalkerPatrolState : public FSMState {
  public:
    WalkerPatrolState(WalkingEnemyKit& npc, PatrolConfig config);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

    float nextIdle = 0;
    float time = 0;

  private:
    WalkingEnemyKit& npc;
    PatrolConfig config_;
};

struct ChaseConfig {
    const char* alarmAnimation;  // once, on the first chase of a machine (null: no alarm)
    const char* runAnimation;    // looped
    float attackRange;           // |hero x - enemy x| at most this: Attack()
    // Normalised speed of the run towards the hero.
    float runSpeed = WalkingEnemyKit::ChaseSpeed;
    // The hero is lost beyond `lostBand` from `lostBandCentre` above the enemy.
    float lostBandCentre = 0;
    float lostBand = WalkingEnemyKit::HeroLostHeight;
};

// Chase: the first entry of a machine sounds the alarm and blocks movement while it plays; the
// hero beyond HeroLostDistance or HeroLostHeight gives LostPlayer. Each step, unless blocked:
// face the hero, attack within range, else run at twice the speed.
class WalkerChaseState : public FSMState {
  public:
    WalkerChaseState(WalkingEnemyKit& npc, ChaseConfig config);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

    bool _wasAlarmed = false;

  protected:
    // Within attack range: the enemy's attack (it blocks movement until its animation ends).
    virtual void Attack() = 0;
    // After the run's move, before the run animation; false ends the step (a transition left).
    virtual bool AfterRun() { return true; }

    WalkingEnemyKit& npc;

  private:
    ChaseConfig config_;
};

struct DamagedConfig {
    const char* hitAnimation;  // once, for a hit that did not kill
    float backToChase = 0.4f;  // seconds before SawPlayer
    float deathFade = 1.5f;    // seconds from death to removal
    bool standsStill = false;  // no movement (and no gravity) while damaged
};

// Damaged: takes the hit; a kill runs the death (the enemy's Death between the shake and the
// "Death" sound), after which the enemy stays here; otherwise back to the chase after a while.
class WalkerDamagedState : public FSMState {
  public:
    WalkerDamagedState(WalkingEnemyKit& npc, DamagedConfig config);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

    float time = 0;

  private:
    WalkingEnemyKit& npc;
    DamagedConfig config_;
};

// The walkers' machine: idle (current, without its entry), patrol, chase and damaged, in this
// order, with the transitions every walker has; a lost chase goes to `chaseLost` (idle or the
// patrol).
std::unique_ptr<FSMSystem> MakeWalkerMachine(std::shared_ptr<WalkerIdleState> idle,
                                             std::shared_ptr<WalkerPatrolState> patrol,
                                             std::shared_ptr<WalkerChaseState> chase,
                                             std::shared_ptr<WalkerDamagedState> damaged,
                                             StateID chaseLost);

}  // namespace game
