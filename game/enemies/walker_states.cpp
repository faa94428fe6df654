/*
 * Drives a walker through idle, patrol, chase and damaged. In each state Reason counts time or
 * tests the hero and requests transitions, while Act moves the enemy through the kit. The states
 * share no data directly: they meet in the kit's facing, patrol point, MovementBlocked and
 * IS_ALIVE. MakeWalkerMachine ties them together with the transition table.
 */
#include "game/enemies/walker_states.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace game {

namespace {

// The sight test of idle and patrol: true when it ends the step's Reason (the hero seen, or
// hidden where the rule says so).
bool SawOrHidden(WalkingEnemyKit& npc, const SightRule& rule) {
    // Look is more than a query: when it sees the hero behind the walker, it also turns the walker
    // and advances its patrol point.
    const Sighting seen = npc.Look(rule);
    if (seen == Sighting::Seen) {
        npc.PerformTransition(Transition::SawPlayer);
        return true;
    }
    return seen == Sighting::Hidden && rule.hiddenEndsReason;
}

}  // namespace

WalkerIdleState::WalkerIdleState(WalkingEnemyKit& owner, IdleConfig config)
    : npc(owner), config_(config) {
    stateID = StateID::Idle;
}

void WalkerIdleState::DoBeforeEntering() {
    npc.PlayLoop(config_.animation);
    // A machine starts in idle without this entry, so nextIdle is still 0 then and the timer is
    // already due on the first step.
    nextIdle = engine::Random::Range(config_.minTime, config_.maxTime);
    time = 0;
}

void WalkerIdleState::Reason() {
    time += engine::Time::DeltaTime();
    const Transition next = npc.CanPatrol ? config_.patrolTransition : Transition::Idle;
    if (config_.timerBeforeSight) {
        if (nextIdle <= time) npc.PerformTransition(next);
        // Runs even if the timer has just requested a transition. Idle and patrol both map
        // SawPlayer, so the request fits either of them.
        SawOrHidden(npc, config_.sight);
        return;
    }
    if (SawOrHidden(npc, config_.sight)) return;
    if (nextIdle < time) npc.PerformTransition(next);
}

void WalkerIdleState::Act() {
    // A speed of 0 still matters: Move brakes the remaining horizontal speed and applies gravity.
    npc.Move(0);
}

WalkerPatrolState::WalkerPatrolState(WalkingEnemyKit& owner, PatrolConfig config)
    : npc(owner), config_(config) {
    stateID = StateID::FollowingPath;
}

void WalkerPatrolState::DoBeforeEntering() {
    nextIdle = engine::Random::Range(config_.minTime, config_.maxTime);
    npc.PlayLoop(config_.animation);
    engine::Vector3 point;
    // Act turns the walker only on arrival at a point, so the facing for the first stretch has to
    // be set here.
    if (npc.PatrolPoint(point)) npc.FaceTowards(point.x);
}

void WalkerPatrolState::DoBeforeLeaving() {
    nextIdle = 0;
    // Entering does not reset the time, so this is what lets the next patrol count from zero.
    time = 0;
}

void WalkerPatrolState::Reason() {
    time += engine::Time::DeltaTime();
    if (SawOrHidden(npc, config_.sight)) return;
    if (nextIdle < time) npc.PerformTransition(Transition::Idle);
}

void WalkerPatrolState::Act() {
    engine::Vector3 point;
    // Without patrol points the walker stands.
    if (!npc.PatrolPoint(point)) {
        npc.Move(0);
        return;
    }
    const engine::Vector3 d = point - npc.Position();
    const float distance = config_.arrivalByX ? std::abs(d.x) : d.Magnitude();
    if (distance < config_.arrivalDistance) {
        npc.NextPoint();
        if (npc.PatrolPoint(point)) npc.FaceTowards(point.x);
        npc.Move(0);
        return;
    }
    // Only the horizontal part of the unit direction is used, so a height difference slows the
    // walk: an offset of (3, 4) gives a speed of 0.6.
    npc.Move(engine::Vector2(d.x, d.y).Normalized().x);
}

WalkerChaseState::WalkerChaseState(WalkingEnemyKit& owner, ChaseConfig config)
    : npc(owner), config_(config) {
    stateID = StateID::ChasingPlayer;
}

void WalkerChaseState::DoBeforeEntering() {
    if (_wasAlarmed || config_.alarmAnimation == nullptr) return;
    // The flag lives as long as this state object, so a rebuilt machine sounds the alarm again on
    // its first chase.
    _wasAlarmed = true;
    npc.MovementBlocked = true;
    npc.Sound("Alarm");
    npc.PlayOnce(config_.alarmAnimation);
}

void WalkerChaseState::DoBeforeLeaving() {
    // A hit or a lost hero can end the chase in the middle of an alarm or attack. If the block
    // stayed set, Act would do nothing in the next chase.
    npc.MovementBlocked = false;
}

void WalkerChaseState::Reason() {
    if (npc.HeroLost(config_.lostBandCentre, config_.lostBand))
        npc.PerformTransition(Transition::LostPlayer);
}

void WalkerChaseState::Act() {
    if (npc.MovementBlocked) return;
    engine::Transform* hero = npc.HeroTransform();
    if (hero == nullptr) return;
    npc.FaceHero();
    // Height does not count here. With a range of 6, a hero exactly 6 units to the side is
    // attacked.
    if (std::abs(hero->Position().x - npc.Position().x) <= config_.attackRange) {
        Attack();
        return;
    }
    npc.Move(config_.runSpeed * npc.HeroDirectionX());
    // If AfterRun has left the chase, playing the run animation now would replace the one the new
    // state started.
    if (!AfterRun()) return;
    npc.PlayLoopUnlessCurrent(config_.runAnimation);
}

WalkerDamagedState::WalkerDamagedState(WalkingEnemyKit& owner, DamagedConfig config)
    : npc(owner), config_(config) {
    stateID = StateID::Dmg;
}

void WalkerDamagedState::DoBeforeEntering() {
    time = 0;
    // True means the hit killed; a survivor gets only the hit reaction and leaves through Reason.
    if (!npc.TakeLastDamage()) {
        npc.HitReaction(config_.hitAnimation);
        return;
    }
    npc.DeathShakeAndDelay();
    // Cleared before Death() runs, so the enemy's own death steps already see it as dead. It also
    // stops Reason and Act below, which keeps a dead enemy in this state.
    npc.IS_ALIVE = false;
    npc.Death();
    npc.Sound("Death");
    npc.DisableOwnColliders();
    npc.DestroyInTime(config_.deathFade);
}

void WalkerDamagedState::Reason() {
    time += engine::Time::DeltaTime();
    if (time > config_.backToChase && npc.IS_ALIVE) npc.PerformTransition(Transition::SawPlayer);
}

void WalkerDamagedState::Act() {
    if (npc.IS_ALIVE && !config_.standsStill) npc.Move(0);
}

std::unique_ptr<FSMSystem> MakeWalkerMachine(std::shared_ptr<WalkerIdleState> idle,
                                             std::shared_ptr<WalkerPatrolState> patrol,
                                             std::shared_ptr<WalkerChaseState> chase,
                                             std::shared_ptr<WalkerDamagedState> damaged,
                                             StateID chaseLost) {
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    idle->AddTransition(Transition::LostPlayer, StateID::FollowingPath);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    idle->AddTransition(Transition::Idle, StateID::Idle);
    patrol->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    patrol->AddTransition(Transition::Idle, StateID::Idle);
    patrol->AddTransition(Transition::TakingDmg, StateID::Dmg);
    // Chase maps no Idle and damaged maps no TakingDmg, so another hit during the damaged time has
    // no transition of its own.
    chase->AddTransition(Transition::LostPlayer, chaseLost);
    chase->AddTransition(Transition::TakingDmg, StateID::Dmg);
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto machine = std::make_unique<FSMSystem>();
    // The transitions must be added before this point, since the moves leave the four pointers
    // empty. Idle goes first because it is the state the machine starts in.
    machine->AddState(std::move(idle));
    machine->AddState(std::move(patrol));
    machine->AddState(std::move(chase));
    machine->AddState(std::move(damaged));
    return machine;
}

}  // namespace game
