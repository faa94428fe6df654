/*
 * Grades a single level at the moment it is won, using the stored stars of just that level.
 */
#include "game/services/achievements/excelent_result_achievement.hpp"

#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(ExcelentResultAchievement, "Assets.Scripts.Achievements.ExcelentResultAchievement",
                "Assets.Scripts.Achievements.GameFact");

void ExcelentResultAchievement::Reflect(engine::ClassBuilder<ExcelentResultAchievement>&) {}

void ExcelentResultAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelFinishedDelegate.Add(this,
                                                 &ExcelentResultAchievement::HandleLevelFinished);
}

// The stars come from storage, not from the event, so the new grade must be saved before the
// delegate fires; otherwise this reads the older one.
void ExcelentResultAchievement::HandleLevelFinished(int chapter, int level) {
    if (StoredStars(chapter, level) == 3) Unlock();
}

}  // namespace game
