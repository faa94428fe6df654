/*
 * Checks one chapter, chosen by the asset, for stars on all its levels. Wins in other chapters are
 * ignored, and the chapter number goes into both the unlock key and the report, so several objects
 * of this class stay apart.
 */
#include "game/services/achievements/chapter_completed_achievement.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/saved_game.hpp"
#include "game/services/achievement_manager.hpp"

namespace game {

ENGINE_REGISTER(ChapterCompletedAchievement,
                "Assets.Scripts.Achievements.ChapterCompletedAchievement",
                "Assets.Scripts.Achievements.GameFact");

void ChapterCompletedAchievement::Reflect(engine::ClassBuilder<ChapterCompletedAchievement>& c) {
    c.Field("Chapter", &ChapterCompletedAchievement::Chapter);
}

void ChapterCompletedAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelFinishedDelegate.Add(this,
                                                 &ChapterCompletedAchievement::HandleLevelFinished);
}

void ChapterCompletedAchievement::HandleLevelFinished(int chapter, int) {
    if (chapter != Chapter) return;
    // The game:: prefix is needed because the member field Chapter hides the type of that name
    // inside this class.
    for (int level = 1; level <= game::Chapter::LevelCount; ++level)
        if (StoredStars(chapter, level) <= 0) return;
    Unlock();
}

// Without the number, the objects of all chapters would share one key, and unlocking one would
// mark the others too.
std::string ChapterCompletedAchievement::UnlockKey() const {
    return ConditionName(conditionType) + std::to_string(Chapter);
}

void ChapterCompletedAchievement::Report() {
    AchievementManager* manager = AchievementManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("There is no achievement manager to report " + UnlockKey() + " to");
        return;
    }
    // Uses the overload with an id, so that the log line names the chapter as well.
    manager->GiveAchievementThroughAPIs(conditionType, Chapter, AndroidAchievementKey);
}

}  // namespace game
