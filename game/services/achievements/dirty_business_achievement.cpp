/*
 * Reacts to an enemy's death by looking at what the hero is standing in at that moment. The death
 * event is reached through the NPC class, not through one enemy, so a single subscription serves
 * every level.
 */
#include "game/services/achievements/dirty_business_achievement.hpp"

#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(DirtyBusinessAchievement, "Assets.Scripts.Achievements.DirtyBusinessAchievement",
                "Assets.Scripts.Achievements.GameFact");

void DirtyBusinessAchievement::Reflect(engine::ClassBuilder<DirtyBusinessAchievement>&) {}

void DirtyBusinessAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    NPC::OnNPCDiedDelegate.Add(this, &DirtyBusinessAchievement::HandleNPCDied);
}

void DirtyBusinessAchievement::HandleNPCDied() {
    const FSMCharacterControl* hero = Hero();
    // A non-null DirtBuilder is the whole test; who or what killed the enemy is not asked.
    if (hero != nullptr && hero->DirtBuilder.Get() != nullptr) Unlock();
}

}  // namespace game
