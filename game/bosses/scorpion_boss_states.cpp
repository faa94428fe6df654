/*
 * Keeps the order of the scorpion's attacks in each fight stage and hands them to the boss one at
 * a time. Entering a stage performs the first entry of its list, and each SingleAction(true)
 * performs the next. Reason and Act do nothing, so a stage stands still until it is called from
 * outside.
 */
#include "game/bosses/scorpion_boss_states.hpp"

#include <utility>

namespace game {

namespace {

using A = ScorpionBoss::ScorpionBossActions;

}  // namespace

ScorpionBossIdleState::ScorpionBossIdleState(ScorpionBoss* boss) : _boss(boss) {
    stateID = StateID::Idle;
}

ScorpionBossFightState::ScorpionBossFightState(ScorpionBoss* boss, StateID id,
                                               std::vector<Action> actions)
    : _boss(boss), _possibileActions(std::move(actions)) {
    stateID = id;
}

void ScorpionBossFightState::DoBeforeEntering() {
    // Entering a stage again starts it over; false then performs entry 0 instead of stepping past
    // it.
    _actionsState = 0;
    SingleAction(false);
}

void ScorpionBossFightState::SingleAction(bool increaseState) {
    // An empty list has no entry 0 to read.
    if (_possibileActions.empty()) return;
    if (increaseState) {
        ++_actionsState;
        // With four entries, index 3 steps to 4 and wraps to 0.
        if (_actionsState >= static_cast<int>(_possibileActions.size())) _actionsState = 0;
    }
    _boss->PerformAction(_possibileActions[static_cast<std::size_t>(_actionsState)]);
}

ScorpionBossFightState1::ScorpionBossFightState1(ScorpionBoss* boss)
    : ScorpionBossFightState(boss, StateID::FightState1,
                             {A::ClawsAttack, A::RockAttack, A::LaserAttack, A::Vulnarable}) {}

// A repeated entry is a step of its own: three rock attacks in a row take three calls.
ScorpionBossFightState2::ScorpionBossFightState2(ScorpionBoss* boss)
    : ScorpionBossFightState(boss, StateID::FightState2,
                             {A::ClawsAttack, A::RockAttack, A::RockAttack, A::RockAttack,
                              A::LaserAttack, A::Vulnarable}) {}

ScorpionBossFightState3::ScorpionBossFightState3(ScorpionBoss* boss)
    : ScorpionBossFightState(boss, StateID::FightState3,
                             {A::ClawsAttack, A::RockAttack, A::RockAttack, A::RockAttack,
                              A::LaserAttack, A::RockAttack, A::LaserAttack, A::Vulnarable}) {}

}  // namespace game
