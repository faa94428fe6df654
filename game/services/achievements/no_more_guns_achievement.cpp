/*
 * Watches for a level won without shooting, by means of a flag that lives from one level switch to
 * the next. The shoot event sets it and the level win reads it.
 */
#include "game/services/achievements/no_more_guns_achievement.hpp"

#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(NoMoreGunsAchievement, "Assets.Scripts.Achievements.NoMoreGunsAchievement",
                "Assets.Scripts.Achievements.GameFact");

void NoMoreGunsAchievement::Reflect(engine::ClassBuilder<NoMoreGunsAchievement>&) {}

void NoMoreGunsAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &NoMoreGunsAchievement::HandleLevelSwitched);
    InfoLoadManager::OnLevelFinishedDelegate.Add(this, &NoMoreGunsAchievement::HandleLevelFinished);
}

void NoMoreGunsAchievement::HandleLevelSwitched(int, int) {
    // Cleared before the hero is looked up, so a switch to a scene without a hero also resets it.
    _shooted = false;
    // The event is reached through the hero object, so the current hero is hooked again at every
    // switch.
    if (FSMCharacterControl* hero = Hero())
        hero->OnPlayerShootDelegate.Add(this, &NoMoreGunsAchievement::HandleShoot);
}

void NoMoreGunsAchievement::HandleShoot() {
    _shooted = true;
}

void NoMoreGunsAchievement::HandleLevelFinished(int, int) {
    if (!_shooted) Unlock();
}

}  // namespace game
