/*
 * Counts entries into each level in preferences, one counter per level, and unlocks when one of
 * them is high enough. Winning plays no part, as the only subscription is to the level switch.
 */
#include "game/services/achievements/repeater_achievement.hpp"

#include <string>

#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(RepeaterAchievement, "Assets.Scripts.Achievements.RepeaterAchievement",
                "Assets.Scripts.Achievements.GameFact");

void RepeaterAchievement::Reflect(engine::ClassBuilder<RepeaterAchievement>&) {}

void RepeaterAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &RepeaterAchievement::HandleLevelFinished);
}

void RepeaterAchievement::HandleLevelFinished(int chapter, int level) {
    // Negative numbers do not stand for a countable level, so they create no counter.
    if (chapter < 0 || level < 0) return;
    const std::string marker = "FinishedSome" + std::to_string(chapter) + std::to_string(level);
    // The first entry stores 1 directly. The ninth stores 9, and the next reads 9, stores 10 and
    // unlocks.
    if (!engine::Prefs::HasKey(marker)) {
        engine::Prefs::SetInt(marker, 1);
        return;
    }
    const int entries = engine::Prefs::GetInt(marker) + 1;
    engine::Prefs::SetInt(marker, entries);
    if (entries >= kEntries) Unlock();
}

}  // namespace game
