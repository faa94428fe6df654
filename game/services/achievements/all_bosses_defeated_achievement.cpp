/*
 * Ties one achievement to the stored stars of the closing level of each chapter. Preparing
 * subscribes to level wins, and each win rechecks the chapters from saved data, so the object
 * keeps no progress of its own.
 */
#include "game/services/achievements/all_bosses_defeated_achievement.hpp"

#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

ENGINE_REGISTER(AllBossesDefeatedAchievement,
                "Assets.Scripts.Achievements.AllBossesDefeatedAchievement",
                "Assets.Scripts.Achievements.GameFact");

void AllBossesDefeatedAchievement::Reflect(engine::ClassBuilder<AllBossesDefeatedAchievement>&) {}

void AllBossesDefeatedAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelFinishedDelegate.Add(
        this, &AllBossesDefeatedAchievement::HandleLevelFinished);
}

// Any won level triggers the check, whichever it was. With chapters 1 to 4 done and chapter 5 at 0
// stars, the loop gets to chapter 5 and returns without unlocking.
void AllBossesDefeatedAchievement::HandleLevelFinished(int, int) {
    for (int chapter = 1; chapter <= SavedGame::ChapterCount; ++chapter)
        if (StoredStars(chapter, Chapter::LevelCount) <= 0) return;
    Unlock();
}

}  // namespace game
