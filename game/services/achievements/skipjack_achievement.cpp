/*
 * Counts mushroom launches in a row. In chapter 2, each level switch hooks two events of the hero:
 * a launch raises the count, and a contact with anything but a mushroom clears it. The count lives
 * in this object, not in preferences, so it starts at zero in each run.
 */
#include "game/services/achievements/skipjack_achievement.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(SkipjackAchievement, "Assets.Scripts.Achievements.SkipjackAchievement",
                "Assets.Scripts.Achievements.GameFact");

void SkipjackAchievement::Reflect(engine::ClassBuilder<SkipjackAchievement>&) {}

void SkipjackAchievement::PrepareEvent() {
    if (!PrepareUnlockFlag()) return;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &SkipjackAchievement::HandleLevelSwitched);
}

void SkipjackAchievement::HandleLevelSwitched(int chapter, int level) {
    FSMCharacterControl* hero = Hero();
    if (level < 0 || chapter != 2 || hero == nullptr) return;
    if (engine::CharacterController2D* controller = hero->Controller.Get())
        controller->onControllerCollidedEvent.Add(this, &SkipjackAchievement::HandleCollided);
    else
        engine::Log::Error("Skipjack: the hero has no character controller");
    hero->OnMushroomJumpDelegate.Add(this, &SkipjackAchievement::HandleJump);
}

void SkipjackAchievement::HandleCollided(const engine::RaycastHit2D& hit) {
    const engine::Collider2D* collider = hit.collider.Get();
    // Touching a mushroom must not clear the count, since a launch involves that contact. A hit
    // without a collider does clear it.
    if (collider == nullptr || collider->GetGameObject()->Tag() != "Mushroom") _jumps = 0;
}

void SkipjackAchievement::HandleJump() {
    // After nine launches, one touch of the ground returns the count to 0, and ten more are
    // needed.
    if (++_jumps >= kJumps) Unlock();
}

}  // namespace game
