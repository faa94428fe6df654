/*
 * Watches for a level won without using the sword, through one flag that passes between three
 * handlers. A level switch hooks the current hero and clears the flag, a press sets it, and a win
 * reads it.
 */
#include "game/services/achievements/avoider_achievement.hpp"

#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(AvoiderAchievement, "Assets.Scripts.Achievements.AvoiderAchievement",
                "Assets.Scripts.Achievements.GameFact");

void AvoiderAchievement::Reflect(engine::ClassBuilder<AvoiderAchievement>&) {}

void AvoiderAchievement::PrepareEvent() {
    // A false result leaves the rule with no subscriptions, so none of the handlers run.
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &AvoiderAchievement::HandleLevelSwitched);
    InfoLoadManager::OnLevelFinishedDelegate.Add(this, &AvoiderAchievement::HandleLevelFinished);
}

void AvoiderAchievement::HandleLevelSwitched(int, int) {
    FSMCharacterControl* hero = Hero();
    // Without a hero the flag keeps its previous value, since the reset comes after this check.
    if (hero == nullptr) return;
    hero->OnFightUsedDelegate.Add(this, &AvoiderAchievement::HandleSword);
    _sworded = false;
}

void AvoiderAchievement::HandleSword() {
    _sworded = true;
}

void AvoiderAchievement::HandleLevelFinished(int, int) {
    if (!_sworded) Unlock();
}

}  // namespace game
