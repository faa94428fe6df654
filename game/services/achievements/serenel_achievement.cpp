/*
 * Watches for a level won with no enemy death, using a flag shared by three events. None of them
 * needs the hero, so all the subscriptions are made once, during preparation.
 */
#include "game/services/achievements/serenel_achievement.hpp"

#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(SerenelAchievement, "Assets.Scripts.Achievements.SerenelAchievement",
                "Assets.Scripts.Achievements.GameFact");

void SerenelAchievement::Reflect(engine::ClassBuilder<SerenelAchievement>&) {}

void SerenelAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &SerenelAchievement::HandleLevelSwitched);
    InfoLoadManager::OnLevelFinishedDelegate.Add(this, &SerenelAchievement::HandleLevelFinished);
    NPC::OnNPCDiedDelegate.Add(this, &SerenelAchievement::HandleKill);
}

void SerenelAchievement::HandleLevelSwitched(int, int) {
    _killed = false;
}

// Any death reported by the NPC class counts, whether or not the hero caused it.
void SerenelAchievement::HandleKill() {
    _killed = true;
}

// Decides on the flag alone, so a level without enemies also passes.
void SerenelAchievement::HandleLevelFinished(int, int) {
    if (!_killed) Unlock();
}

}  // namespace game
