/*
 * Binds each stage of the swamp boss to the calls it makes on the boss: idling starts the idle
 * loop on entry, and the fight stages ask for an attack every time they act. The states keep no
 * timers or progress of their own; everything that changes lives in the boss they point to.
 */
#include "game/bosses/swamp_boss_states.hpp"

#include "game/bosses/boss_kit.hpp"
#include "game/bosses/swamp_boss.hpp"

namespace game {

using B = SwampBoss;

SwampBossIdleState::SwampBossIdleState(B* boss) : _boss(boss) {
    stateID = StateID::Idle;
}

void SwampBossIdleState::DoBeforeEntering() {
    BossKit::Play(_boss->AnimationSystem.Get(), B::BaseTrack, B::IdleAnimation, true);
    _boss->StartIdleLoop();
}

SwampBossFirstFightState::SwampBossFirstFightState(B* boss) : _boss(boss) {
    stateID = StateID::FightState1;
}

void SwampBossFirstFightState::DoBeforeEntering() {
    BossKit::Play(_boss->AnimationSystem.Get(), B::BaseTrack, B::IdleAnimation, true);
}

void SwampBossFirstFightState::Act() {
    _boss->ChooseAttack(true);
}

SwampBossSecondFightState::SwampBossSecondFightState(B* boss) : _boss(boss) {
    stateID = StateID::FightState2;
}

// Unlike the first stage, this one starts no animation on entry, so the base track is left as it
// was.
void SwampBossSecondFightState::Act() {
    _boss->ChooseAttack(false);
}

SwampBossThirdFightState::SwampBossThirdFightState(B* boss) : _boss(boss) {
    stateID = StateID::FightState3;
}

void SwampBossThirdFightState::Act() {
    _boss->ChooseAttack(false);
}

}  // namespace game
