/*
 * Watches for a level won with no life lost, by means of one flag. The switch into a level hooks
 * the hero and clears it, a death sets it, and the win decides.
 */
#include "game/services/achievements/pure_victory_achivement.hpp"

#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(PureVictoryAchivement, "Assets.Scripts.Achievements.PureVictoryAchivement",
                "Assets.Scripts.Achievements.GameFact");

void PureVictoryAchivement::Reflect(engine::ClassBuilder<PureVictoryAchivement>&) {}

void PureVictoryAchivement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &PureVictoryAchivement::HandleLevelSwitched);
    InfoLoadManager::OnLevelFinishedDelegate.Add(this, &PureVictoryAchivement::HandleLevelFinished);
}

void PureVictoryAchivement::HandleLevelSwitched(int, int) {
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr) return;
    hero->OnPlayerDiedDelegate.Add(this, &PureVictoryAchivement::HandlePlayerDied);
    // Reached only when there is a hero; a switch without one leaves an earlier death on record.
    _death = false;
}

void PureVictoryAchivement::HandlePlayerDied() {
    _death = true;
}

// One death is enough to block the unlock until a later switch with a hero clears the flag.
void PureVictoryAchivement::HandleLevelFinished(int, int) {
    if (!_death) Unlock();
}

}  // namespace game
