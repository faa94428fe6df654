/*
 * Checks after each won level whether the whole game has been finished with full stars. It works
 * from stored stars alone and keeps no count between checks.
 */
#include "game/services/achievements/collector_achievement.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

ENGINE_REGISTER(CollectorAchievement, "Assets.Scripts.Achievements.CollectorAchievement",
                "Assets.Scripts.Achievements.GameFact");

void CollectorAchievement::Reflect(engine::ClassBuilder<CollectorAchievement>&) {}

void CollectorAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelFinishedDelegate.Add(this, &CollectorAchievement::HandleLevelFinished);
}

void CollectorAchievement::HandleLevelFinished(int, int) {
    bool collected = true;
    for (int chapter = 1; chapter <= SavedGame::ChapterCount; ++chapter) {
        for (int level = 1; level <= Chapter::LevelCount; ++level) {
            // Two stars on a single level are enough to fail the check. The break leaves only the
            // inner loop, so the later chapters are still read, but nothing sets the result back
            // to true.
            if (StoredStars(chapter, level) < 3) {
                collected = false;
                break;  // the rest of this chapter is not looked at
            }
        }
    }
    engine::Log::Info(collected ? "True" : "False");
    if (collected) Unlock();
}

}  // namespace game
