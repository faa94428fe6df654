/*
 * Adds up the hero's deaths in preferences and unlocks at a fixed total. Each level switch hooks
 * the current hero, while the count itself carries on across levels and runs.
 */
#include "game/services/achievements/undead_achievement.hpp"

#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(UndeadAchievement, "Assets.Scripts.Achievements.UndeadAchievement",
                "Assets.Scripts.Achievements.GameFact");

void UndeadAchievement::Reflect(engine::ClassBuilder<UndeadAchievement>&) {}

void UndeadAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &UndeadAchievement::HandleLevelSwitched);
}

// Gives the stored counter its starting value of 0, from which HandleDeath counts up.
void UndeadAchievement::OnUnlockKeyCreated() {
    engine::Prefs::SetInt(kCounterKey, 0);
}

void UndeadAchievement::HandleLevelSwitched(int, int) {
    if (FSMCharacterControl* hero = Hero())
        hero->OnPlayerDiedDelegate.Add(this, &UndeadAchievement::HandleDeath);
}

void UndeadAchievement::HandleDeath() {
    const int deaths = engine::Prefs::GetInt(kCounterKey) + 1;
    if (deaths < kDeaths) {
        engine::Prefs::SetInt(kCounterKey, deaths);
        return;
    }
    // The final death is not written back, so the stored counter stays at kDeaths - 1.
    Unlock();
}

}  // namespace game
