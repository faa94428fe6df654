/*
 * Measures how far the hero was from the finish when a life was lost. Each level switch hooks the
 * death event of the current hero, and the distance is worked out only when that event comes.
 */
#include "game/services/achievements/it_was_close_achievement.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(ItWasCloseAchievement, "Assets.Scripts.Achievements.ItWasCloseAchievement",
                "Assets.Scripts.Achievements.GameFact");

void ItWasCloseAchievement::Reflect(engine::ClassBuilder<ItWasCloseAchievement>&) {}

void ItWasCloseAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &ItWasCloseAchievement::HandleLevelSwitched);
}

void ItWasCloseAchievement::HandleLevelSwitched(int, int) {
    if (FSMCharacterControl* hero = Hero())
        hero->OnPlayerDiedDelegate.Add(this, &ItWasCloseAchievement::HandleDeath);
}

void ItWasCloseAchievement::HandleDeath() {
    // Finish and hero are both looked up at the time of death, so no pointer is kept across level
    // switches. If either is missing, the death is ignored.
    const engine::GameObject* finish = engine::GameObject::FindWithTag("Finish");
    const FSMCharacterControl* hero = Hero();
    if (finish == nullptr || hero == nullptr) return;
    const engine::Vector3 a = hero->GetTransform()->Position();
    const engine::Vector3 b = finish->GetTransform()->Position();
    // Depth is left out. Offsets of 9 and 12 give 15 and unlock; 12 and 16 give exactly 20 and do
    // not.
    if (engine::Vector2::Distance({a.x, a.y}, {b.x, b.y}) < kDistance) Unlock();
}

}  // namespace game
