/*
 * Counts the different levels on which a bean was used, with both the per-level markers and the
 * total kept in preferences. The handler alone does the counting, so restarting the game loses
 * nothing.
 */
#include "game/services/achievements/farmer_achievement.hpp"

#include <string>

#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/world/puddle.hpp"

namespace game {

ENGINE_REGISTER(FarmerAchievement, "Assets.Scripts.Achievements.FarmerAchievement",
                "Assets.Scripts.Achievements.GameFact");

void FarmerAchievement::Reflect(engine::ClassBuilder<FarmerAchievement>&) {}

void FarmerAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    Puddle::OnBeanUsedDelegate.Add(this, &FarmerAchievement::OnBeanUsed);
}

void FarmerAchievement::OnBeanUsed() {
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    const int chapter = manager != nullptr ? manager->CurrentChapter : -1;
    const int level = manager != nullptr ? manager->CurrentLevel : -1;
    const std::string marker = "BeanUsedOn" + std::to_string(chapter) + std::to_string(level);
    // Must be read before the marker is written on the next line, or no level would ever count as
    // new.
    const bool newLevel = !engine::Prefs::HasKey(marker);
    engine::Prefs::SetInt(marker, 1);
    constexpr const char* kCount = "BeansValue";
    if (!engine::Prefs::HasKey(kCount)) {
        engine::Prefs::SetInt(kCount, 1);
        return;
    }
    // A repeat on a marked level adds 0. With 5 stored, a bean on a new level gives 6 and unlocks,
    // while one on an old level leaves 5.
    const int levels = engine::Prefs::GetInt(kCount) + (newLevel ? 1 : 0);
    engine::Prefs::SetInt(kCount, levels);
    if (levels >= _maximumBeans) Unlock();
}

}  // namespace game
