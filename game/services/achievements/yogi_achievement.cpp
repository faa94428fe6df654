/*
 * Hooks the live hero's damage event each time a level is switched, so that a hurt stores the
 * unlock flag and reports the achievement.
 */
#include "game/services/achievements/yogi_achievement.hpp"

#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(YogiAchievement, "Assets.Scripts.Achievements.YogiAchievement",
                "Assets.Scripts.Achievements.GameFact");

void YogiAchievement::Reflect(engine::ClassBuilder<YogiAchievement>&) {}

void YogiAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &YogiAchievement::HandleLevelSwitched);
}

void YogiAchievement::HandleLevelSwitched(int, int) {
    // At launch there may be no hero yet, so the hook waits for a level switch.
    if (FSMCharacterControl* hero = Hero())
        hero->OnPlayerDiedFromObjectDelegate.Add(this, &YogiAchievement::HandleYogi);
}

void YogiAchievement::HandleYogi() {
    StoreUnlocked();
    Report();
}

}  // namespace game
