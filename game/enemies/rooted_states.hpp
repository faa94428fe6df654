#pragma once

#include "game/enemies/enemy_kit.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

// The states of the rooted shooters (they stand where they grow and attack on a timer): a fight
// state that idles and attacks every interval, and a damaged state left by the enemy's own
// animation handlers. Each state keeps its owner's kit and the owner's CanShoot flag.

struct RootedFightConfig {
    const char* idleAnimation;    // looped, started once per wait
    const char* attackAnimation;  // once
    const char* attackSound;
    int attackSoundMax = 0;  // a random suffix from 1 to this; 0: the plain clip
};

// Idles, and after `interval` seconds of physics time of idling attacks. The timer runs only
// while CanShoot; the attack clears it and the owner sets it again when the attack ends.
// Leaving resets the timer and allows the next wait.
class RootedFightState : public FSMState {
  public:
    RootedFightState(EnemyKit& npc, bool& canShoot, float interval, RootedFightConfig config);
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;

    bool _isInIdle = false;
    float _timeSinceLastShoot = 0;

  private:
    EnemyKit& npc;
    bool& canShoot_;
    float interval_;
    RootedFightConfig config_;
};

struct RootedDamagedConfig {
    const char* hitAnimation;    // once, for a hit that did not kill
    const char* deathAnimation;  // once
    // Seconds from death to removal; 0: the enemy starts its fade itself.
    float deathFade = 0;
};

// Takes the hit; a kill drops the souls, tells the death, plays the death and switches the own
// colliders off. A dead enemy stays here.
class RootedDamagedState : public FSMState {
  public:
    RootedDamagedState(EnemyKit& npc, RootedDamagedConfig config);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override {}

  private:
    EnemyKit& npc;
    RootedDamagedConfig config_;
};

}  // namespace game
