/*
 * Checks the hero's movement state whenever an enemy dies. The subscription is made once through
 * the NPC class and holds for all levels, so no level switch is involved.
 */
#include "game/services/achievements/slipping_assassin_achievement.hpp"

#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(SlippingAssassinAchievement,
                "Assets.Scripts.Achievements.SlippingAssassinAchievement",
                "Assets.Scripts.Achievements.GameFact");

void SlippingAssassinAchievement::Reflect(engine::ClassBuilder<SlippingAssassinAchievement>&) {}

void SlippingAssassinAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    NPC::OnNPCDiedDelegate.Add(this, &SlippingAssassinAchievement::HandleNPCDied);
}

void SlippingAssassinAchievement::HandleNPCDied() {
    const FSMCharacterControl* hero = Hero();
    // The state is read when the death is reported, so having been on ice earlier does not count.
    // Without a hero nothing happens.
    if (hero != nullptr && hero->CurrentStateID() == StateID::CharacterIce) Unlock();
}

}  // namespace game
