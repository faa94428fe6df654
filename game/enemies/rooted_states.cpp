/*
 * Runs a timed attack loop and the reaction to a hit for enemies that stay in place. The fight
 * state and its owner take turns through the shared CanShoot flag: the state clears it on
 * attacking, and counting stops until the owner sets it. The damaged state does its work on entry.
 */
#include "game/enemies/rooted_states.hpp"

#include "engine/core/engine.hpp"

namespace game {

RootedFightState::RootedFightState(EnemyKit& owner, bool& canShoot, float interval,
                                   RootedFightConfig config)
    : npc(owner), canShoot_(canShoot), interval_(interval), config_(config) {
    stateID = StateID::ChasingPlayer;
}

void RootedFightState::DoBeforeLeaving() {
    _timeSinceLastShoot = 0;
    canShoot_ = true;
}

void RootedFightState::Act() {
    if (!canShoot_) return;
    _timeSinceLastShoot += engine::Time::DeltaTime();
    // With an interval of 1.5, a total of exactly 1.5 still waits for the next step.
    if (_timeSinceLastShoot > interval_) {
        _timeSinceLastShoot = 0;
        npc.PlayOnce(config_.attackAnimation);
        if (config_.attackSoundMax > 0) {
            npc.Sound(config_.attackSound, config_.attackSoundMax);
        } else {
            npc.Sound(config_.attackSound);
        }
        canShoot_ = false;
        // Makes the idle loop start again once CanShoot returns.
        _isInIdle = false;
    } else if (!_isInIdle) {
        npc.PlayLoop(config_.idleAnimation);
        _isInIdle = true;
    }
}

RootedDamagedState::RootedDamagedState(EnemyKit& owner, RootedDamagedConfig config)
    : npc(owner), config_(config) {
    stateID = StateID::Dmg;
}

void RootedDamagedState::DoBeforeEntering() {
    // False means the enemy survived the hit.
    if (!npc.TakeLastDamage()) {
        npc.HitReaction(config_.hitAnimation);
        return;
    }
    npc.DeathShakeAndDelay();
    npc.CoinsOnDeath();
    npc.RaiseDied();
    npc.PlayOnce(config_.deathAnimation);
    npc.Sound("Death");
    npc.DisableOwnColliders();
    if (config_.deathFade > 0) npc.DestroyInTime(config_.deathFade);
}

}  // namespace game
